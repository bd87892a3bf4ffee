#pragma once

#include "catalog-client/core/Models.h"
#include "controls/Sheet.h"

/// Shows how many assets of each kind a library holds.
class DXStatisticsPanel : public Sheet {
    Q_OBJECT
public:
    explicit DXStatisticsPanel(const client::LibraryPtr& library);
};

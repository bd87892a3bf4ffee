#pragma once

#include "app/import/model/DXFileAnalysis.h"
#include "controls/Sheet.h"

/// Shows the files that a network library's server can't reach. Accepted means that the import is to leave them out.
class DXImportRejectPanel : public Sheet {
    Q_OBJECT

public:
    explicit DXImportRejectPanel(const FileItemList& rejectedFileItems);

    /// Asks first.
    void accept() override;
};

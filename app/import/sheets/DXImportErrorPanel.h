#pragma once

#include "app/import/model/ImportRun.h"
#include "controls/Sheet.h"

/// Lists the files that an import failed on, and why.
class DXImportErrorPanel : public Sheet {
    Q_OBJECT

public:
    explicit DXImportErrorPanel(const QList<DXFailedAssetInfo>& importErrorItems);
};

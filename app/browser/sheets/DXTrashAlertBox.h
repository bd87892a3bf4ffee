#pragma once

#include "controls/Sheet.h"

/// Asks whether to empty a trash that holds references. `Accepted` keeps the files that they point to.
class DXTrashAlertBox : public Sheet {
    Q_OBJECT
public:
    /// The user wants those files deleted too, which `DXTrashAlertBox2` has yet to confirm.
    static constexpr int kDeleteOriginals = -1;

    DXTrashAlertBox();
};

/// Confirms the deletion of the referenced files. Return cancels.
class DXTrashAlertBox2 : public Sheet {
    Q_OBJECT
public:
    explicit DXTrashAlertBox2(qint64 referenceFilesCount);
};

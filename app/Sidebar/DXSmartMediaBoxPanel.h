#pragma once

#include "app/Utils/Notifications.h"
#include "controls/Sheet.h"

class DXPredicateEditor;
class QLineEdit;

/// Creates or edits a smart media box. It ends with code 1 only once the box is saved, and announces it then.
class DXSmartMediaBoxPanel : public Sheet {
    Q_OBJECT

public:
    /// Without a box it makes a new one.
    explicit DXSmartMediaBoxPanel(SmartMediaBoxPtr smartMediaBox = {});

    void accept() override;

private:
    const SmartMediaBoxPtr m_box;
    QLineEdit* m_titleField;
    DXPredicateEditor* m_predicateEditor;
};

#pragma once

#include "app/browser/sheets/RenameRule.h"
#include "controls/Sheet.h"

class Form;
class QComboBox;
class QLineEdit;

/// Asks how to rename a batch of assets, and shows the outcome for the first of them as the user types.
class DXRenamePanel : public Sheet {
    Q_OBJECT
public:
    explicit DXRenamePanel(const QStringList& names);

    RenameRule rule() const;

private:
    void updateExampleString();
    void showRowsOfMode();

    const QString m_firstExampleString;
    Form* m_form;
    QComboBox* m_mode;
    QLineEdit* m_find;
    QLineEdit* m_replaceWith;
    QLineEdit* m_addText;
    QComboBox* m_nameFormat;
    QLineEdit* m_customText;
    QLineEdit* m_startNumber;
    QComboBox* m_where;
    DXSlateLabel* m_example;
    QPushButton* m_renameButton;
};

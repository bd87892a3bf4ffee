#pragma once

#include "app/import/model/ImportRequest.h"

#include <QObject>

class Form;
class QComboBox;
class QLineEdit;

/// The rows of a form that choose where an import goes: a menu of projects, and the name of a new one.
class TargetChooser : public QObject {
    Q_OBJECT

public:
    /// Without a preset, a local library starts at a new project, and a network library at its first one.
    TargetChooser(Form& form, client::LibraryPtr library, const client::ProjectPtr& preset);

    ImportDestination destination() const;
    /// Moves the focus to the new project's name, when one is asked for.
    void focusName();

signals:
    /// The user chose another project, or a new one.
    void projectChanged();
    void nameChanged();

private:
    enum class Item { Offered, Recent, Create, Select };

    client::ProjectPtr recentImportProject() const;
    void setupPopupButton();
    void projectPopupAction();
    void select(const client::ProjectPtr& project);
    /// Hiding fades the row out first.
    void showNameRow(bool shown);

    Form& m_form;
    const client::LibraryPtr m_library;
    client::ProjectPtr m_popupSelectionProject;
    client::ProjectPtr m_selectedProject;
    QComboBox* m_popup;
    QLineEdit* m_nameField;
};

#pragma once

#include "catalog-client/core/Models.h"
#include "controls/Sheet.h"
#include "platform/Result.h"

class QCheckBox;
class QLineEdit;

/// `untitled`, or else the first of "<untitled> 1", "<untitled> 2" and so on, that none of the siblings has.
QString availableName(const QString& untitled, const QList<client::ProjectPtr>& siblings);

/// Names a new node of the project tree, makes it, and moves the given assets into it if the user wants that.
class NewNodePanel : public Sheet {
    Q_OBJECT

public:
    /// What was made, once the sheet has ended with `Accepted`.
    const client::ProjectPtr& node() const { return m_node; }

    void accept() override;
    void reject() override;

protected:
    NewNodePanel(const QString& title, const QString& name, client::AssetList moveItems);

    virtual void create(const QString& name, Completion<client::ProjectPtr> completion) = 0;

private:
    void created(const Result<client::ProjectPtr>& node);

    const client::AssetList m_moveItems;
    client::ProjectPtr m_node;
    QLineEdit* m_name;
    QCheckBox* m_move;
    QPushButton* m_okButton;
};

/// Adds a project to the open library.
class DXNewProjectPanel : public NewNodePanel {
public:
    explicit DXNewProjectPanel(client::AssetList moveItems);

private:
    void create(const QString& name, Completion<client::ProjectPtr> completion) override;
};

/// Adds a group to a project or group.
class DXNewGroupPanel : public NewNodePanel {
public:
    DXNewGroupPanel(client::ProjectPtr parent, client::AssetList moveItems);

private:
    void create(const QString& name, Completion<client::ProjectPtr> completion) override;

    const client::ProjectPtr m_parent;
};

/// Run the sheets on the main window, if the open library allows it, and announce what they made.
void beginNewProject(const client::AssetList& moveItems);
void beginNewGroup(const client::ProjectPtr& parent, const client::AssetList& moveItems);

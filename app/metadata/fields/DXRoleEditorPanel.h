#pragma once

#include "app/metadata/model/DXRoleManager.h"
#include "controls/Sheet.h"

class DXSlateOutlineView;
class QStandardItem;
class QStandardItemModel;

/// Adds, names and deletes roles and subroles, in a copy of the list that OK hands over. Only new ones can be named:
/// assets may carry the others.
class DXRoleEditorPanel : public Sheet {
    Q_OBJECT

public:
    DXRoleEditorPanel();

    /// Begins the sheet over the widget's window.
    static void editRoles(QWidget* parent);

    /// Saves the list and posts NOTI_ROLES_UPDATED.
    void accept() override;

private:
    QWidget* makeRolePane();
    QWidget* makeSubRolePane();
    QStandardItem* appendRoleRow(const DXRoleItem& role);
    DXRoleItem* currentRoleItem();
    void showSubRoles();
    void checkButtons();

    void addRole(RoleItemType type);
    void addSubRole();
    void deleteRole();
    void deleteSubRole();

    /// Takes the typed name into `name` if it is usable; either way the row then shows `name`.
    void rename(QStandardItem& row, QString& name, const QStringList& takenNames);

    DXRoleManager m_roles;
    QStandardItemModel* m_roleRows;
    QStandardItemModel* m_subRoleRows;
    DXSlateOutlineView* m_roleView;
    DXSlateOutlineView* m_subRoleView;
    QAbstractButton* m_deleteRoleButton = nullptr;
    QAbstractButton* m_addSubRoleButton = nullptr;
    QAbstractButton* m_deleteSubRoleButton = nullptr;
};

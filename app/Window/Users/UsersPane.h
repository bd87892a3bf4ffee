#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Result.h"

#include <QWidget>

class DXSlateOutlineView;
class QPushButton;
class QStandardItem;
class QStandardItemModel;

/// The preferences' pane of accounts: who may log in to this computer, and which libraries each may use.
class UsersPane : public QWidget {
    Q_OBJECT

public:
    UsersPane();

private:
    QLayout* makeButtons();
    client::UserPtr selectedUser() const;
    void showUsers(const client::UserPtr& selected);
    void showLibraries();
    void editUser(const client::UserPtr& user);
    void removeUser();
    void accessChanged(const QStandardItem* row);
    /// Saves in the background, tells the user of a failure, and shows how things stand afterwards.
    void save(std::function<Result<>()> change);

    QList<client::UserPtr> m_users;
    QList<client::LibraryPtr> m_libraries;
    QStandardItemModel* m_userModel;
    QStandardItemModel* m_libraryModel;
    DXSlateOutlineView* m_userList;
    DXSlateOutlineView* m_libraryList;
    QPushButton* m_modifyButton = nullptr;
    QPushButton* m_removeButton = nullptr;
};

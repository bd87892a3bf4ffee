#pragma once

#include "catalog-client/core/DXUser.h"
#include "platform/Result.h"

class QObject;

namespace client {

/// The accounts of this computer's catalog server. Every change is saved at once and the server is told.
/// Loading and changing wait for the credential store; the lookups never wait.
class DXUserManager {
public:
    static DXUserManager& sharedManager();

    /// Reads the user file, sorted by name. A damaged file is set aside and reads as empty.
    Result<QList<UserPtr>> loadUsers();
    void loadUsers(const QObject* context, Completion<QList<UserPtr>> completion);

    QList<UserPtr> users() const { return m_users.get(); }
    QList<UserPtr> reviewers() const;
    UserPtr userForID(const QString& id) const;
    bool findUserID(const QString& id) const { return userForID(id) != nullptr; }

    /// What the user typed; only the password's digest is kept.
    struct NewUser {
        QString id;
        QString name;
        QString password;
        UserType type = UserType::Standard;
    };
    /// Fails with 10000 without an ID or a password, 10002 when the ID is taken, and 10003 when it can't be saved;
    /// the user is listed then all the same, and the next save that succeeds writes it.
    Result<UserPtr> createUser(const NewUser& details);
    void createUser(const NewUser& details, const QObject* context, Completion<UserPtr> completion);

    /// Unknown users are skipped.
    Result<> deleteUsers(const QList<UserPtr>& users);
    void deleteUsers(const QList<UserPtr>& users, const QObject* context, Completion<> completion);

    /// Changes what is given. The password is the one typed.
    Result<> updateNewName(const UserPtr& user, const std::optional<QString>& name,
                           const std::optional<QString>& password);
    void updateNewName(const UserPtr& user, const std::optional<QString>& name, const std::optional<QString>& password,
                       const QObject* context, Completion<> completion);

    /// Lets the users use the libraries, or no longer. Network libraries are skipped, and nothing is written for
    /// grants that the users hold already.
    Result<> addLibraries(const QList<UserPtr>& users, const QList<LibraryPtr>& libraries);
    Result<> removeLibraries(const QList<UserPtr>& users, const QList<LibraryPtr>& libraries);

    /// The password of the server's built-in account, which is new with every server process. Memory only.
    QString localPassword() const { return m_localPassword.get(); }
    QString localPasswordMD5() const;
    void setLocalPassword(const QString& password) { m_localPassword.set(password); }

private:
    DXUserManager() = default;

    Result<> loadOnce();
    /// Saves when `edit` answers that it changed a user.
    Result<> editUsers(const QList<UserPtr>& users, const std::function<bool(DXUser&)>& edit);
    /// Takes the list, and writes it. The list stays when that fails.
    Result<> saveUsersFile(const QList<UserPtr>& users);

    std::recursive_mutex m_changing; ///< Held across a whole load or change.
    bool m_loaded = false;
    QHash<QString, QString> m_storedPasswords; ///< What the credential store is known to hold, by user ID.
    Guarded<QList<UserPtr>> m_users;
    Guarded<QString> m_localPassword;
};

} // namespace client

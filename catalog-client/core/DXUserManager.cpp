/*
 * Keeps the list of accounts in memory, in a property list and, for the passwords, in the
 * credential store. Changes take m_changing, make sure that the file was loaded once, alter the
 * list or its users, and pass through saveUsersFile, which stores new digests, writes the file and
 * tells the local catalog. Lookups read a copy of the guarded list without that lock, so they may
 * see a change before it is saved. The overloads with a completion run the same work through
 * dispatch::run.
 */
#include "catalog-client/core/DXUserManager.h"

#include "catalog-client/core/ClientProfile.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/NodeLists.h"
#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/credentials/CredentialStore.h"
#include "service-links/request/Vocabulary.h"

namespace client {
namespace {

Error cannotSave(const Error& cause)
{
    logLine("%s, Can't save User Plist", cause);
    return clientError(ClientError::CannotSave, "user.error.cannot.save");
}

} // namespace

DXUserManager& DXUserManager::sharedManager()
{
    static auto* const manager = new DXUserManager; // never destroyed: background work may outlast main()
    return *manager;
}

Result<QList<UserPtr>> DXUserManager::loadUsers()
{
    // The mutex is recursive because loadOnce comes here with the lock already held.
    const std::scoped_lock lock(m_changing);
    const auto content = plist::readMapOrSetAside(DXCorvixUtil::userPlist());
    RETURN_IF_FAILED(content);

    QList<UserPtr> users;
    m_storedPasswords.clear();
    for (const QVariant& entry : content->value("users").toList()) {
        const UserPtr user = DXUser::userWithDictionary(entry.toMap());
        if (!user || user->id() == kDXLocalUserID)
            continue;
        if (user->password().isEmpty()) {
            // A store that can't be read fails the load: the next save would drop every user skipped here.
            const auto password = credentials::find(kDXUserCredentialService, user->id());
            RETURN_IF_FAILED(password);
            if (!*password)
                continue;
            user->m_password.set(**password);
            // Only digests that came from the store are noted. One read from an old file is not,
            // so the next save moves it into the store and writes the file without it.
            m_storedPasswords.insert(user->id(), **password);
        }
        users.append(user);
    }
    // Names compare by character code, so "Zoe" comes before "adam"; equal names keep the file's
    // order. Users created later stand at the end until the next load.
    std::ranges::stable_sort(users, {}, [](const UserPtr& user) { return user->name(); });
    // Set only after the whole file was read, so a load that fails leaves the earlier list in
    // place.
    m_users.set(users);
    m_loaded = true;
    return users;
}

void DXUserManager::loadUsers(const QObject* context, Completion<QList<UserPtr>> completion)
{
    dispatch::run(
        context, [this] { return loadUsers(); }, std::move(completion));
}

QList<UserPtr> DXUserManager::reviewers() const
{
    QList<UserPtr> reviewers = users();
    reviewers.removeIf([](const UserPtr& user) { return user->userType() != UserType::Reviewer; });
    return reviewers;
}

UserPtr DXUserManager::userForID(const QString& id) const
{
    return nodes::withID(users(), id);
}

Result<UserPtr> DXUserManager::createUser(const NewUser& details)
{
    if (details.id.isEmpty() || details.password.isEmpty())
        return missingParameterError();
    const std::scoped_lock lock(m_changing);
    RETURN_IF_FAILED(loadOnce());
    // The built-in ID is refused because loadUsers skips it, so such a user would be gone after
    // the next load.
    if (findUserID(details.id) || details.id == kDXLocalUserID) {
        logLine("Already exist userID : %@", details.id);
        return clientError(ClientError::AlreadyExists, "user.message.exist");
    }
    const UserPtr user = DXUser::userWithID(details.id, details.name, details.type, MD5String(details.password));
    RETURN_IF_FAILED(saveUsersFile(users() << user));
    return user;
}

void DXUserManager::createUser(const NewUser& details, const QObject* context, Completion<UserPtr> completion)
{
    dispatch::run(
        context, [=, this] { return createUser(details); }, std::move(completion));
}

Result<> DXUserManager::deleteUsers(const QList<UserPtr>& unwanted)
{
    if (unwanted.isEmpty())
        return missingParameterError();
    const std::scoped_lock lock(m_changing);
    RETURN_IF_FAILED(loadOnce());
    QList<UserPtr> remaining = users();
    remaining.removeIf([&](const UserPtr& user) { return nodes::indexOf(unwanted, user) >= 0; });
    // The file goes first: if it can't be written, the passwords stay, and the users still listed
    // in it can be loaded again.
    RETURN_IF_FAILED(saveUsersFile(remaining));

    for (const UserPtr& user : unwanted) {
        // Forgotten here so that a new user with the same ID and password is stored again rather
        // than taken as known.
        m_storedPasswords.remove(user->id());
        if (const auto removed = credentials::remove(kDXUserCredentialService, user->id()); !removed)
            logLine("Can't remove the password of %@: %@", user->id(), removed.error());
    }
    return {};
}

void DXUserManager::deleteUsers(const QList<UserPtr>& users, const QObject* context, Completion<> completion)
{
    dispatch::run(
        context, [=, this] { return deleteUsers(users); }, std::move(completion));
}

Result<> DXUserManager::updateNewName(const UserPtr& user, const std::optional<QString>& name,
                                      const std::optional<QString>& password)
{
    if (!user)
        return missingParameterError();
    return editUsers({user}, [&](DXUser& edited) {
        if (name)
            edited.m_name.set(*name);
        if (password)
            edited.m_password.set(MD5String(*password));
        return true;
    });
}

void DXUserManager::updateNewName(const UserPtr& user, const std::optional<QString>& name,
                                  const std::optional<QString>& password, const QObject* context,
                                  Completion<> completion)
{
    dispatch::run(
        context, [=, this] { return updateNewName(user, name, password); }, std::move(completion));
}

Result<> DXUserManager::addLibraries(const QList<UserPtr>& users, const QList<LibraryPtr>& libraries)
{
    return editUsers(users, [&](DXUser& user) {
        QMap<QString, QString> granted = user.libraries();
        bool isChanged = false;
        for (const LibraryPtr& library : libraries) {
            if (!library->isLocal())
                continue;
            if (granted.contains(library->dbName())) {
                logLine("Already exist library : %@", library->dbName());
                continue;
            }
            granted.insert(library->dbName(), library->name());
            isChanged = true;
        }
        user.m_libraries.set(granted);
        return isChanged;
    });
}

Result<> DXUserManager::removeLibraries(const QList<UserPtr>& users, const QList<LibraryPtr>& libraries)
{
    return editUsers(users, [&](DXUser& user) {
        QMap<QString, QString> granted = user.libraries();
        for (const LibraryPtr& library : libraries)
            granted.remove(library->dbName());
        user.m_libraries.set(granted);
        // Reported as a change whether or not a grant was there, unlike in addLibraries.
        return true;
    });
}

QString DXUserManager::localPasswordMD5() const
{
    const QString password = localPassword();
    // The MD5 of empty text is a digest like any other, so a missing password must give empty text
    // instead.
    return password.isEmpty() ? QString() : MD5String(password);
}

Result<> DXUserManager::loadOnce()
{
    // A first load that fails leaves m_loaded false, so the next change tries again instead of
    // saving an empty list over the file.
    if (m_loaded)
        return {};
    const auto loaded = loadUsers();
    return loaded ? Result<>() : cannotSave(loaded.error());
}

Result<> DXUserManager::editUsers(const QList<UserPtr>& edited, const std::function<bool(DXUser&)>& edit)
{
    const std::scoped_lock lock(m_changing);
    RETURN_IF_FAILED(loadOnce());
    bool isChanged = false;
    for (const UserPtr& user : edited) {
        // The edit runs whatever isChanged holds already, and it can run twice for one user, on
        // the caller's object and on the listed one. An edit must therefore work from the object
        // it is given and bear repeating.
        isChanged |= edit(*user);
        // The caller's object may date from before the last load.
        if (const UserPtr listed = userForID(user->id()); listed && listed != user)
            isChanged |= edit(*listed);
    }
    // Nothing to write, and nothing for the server to read again.
    return isChanged ? saveUsersFile(users()) : Result<>();
}

Result<> DXUserManager::saveUsersFile(const QList<UserPtr>& users)
{
    // A change that can't be saved stays in memory, where the next save that succeeds writes it too.
    m_users.set(users);
    QVariantList entries;
    for (const UserPtr& user : users) {
        const QString password = user->password();
        // The store is written only for a digest that differs from the one it is known to hold,
        // and before the file: loadUsers leaves out a user whose password is missing, so the file
        // must not list one first.
        if (m_storedPasswords.value(user->id()) != password) {
            if (const auto stored = credentials::store(kDXUserCredentialService, user->id(), password); !stored)
                return cannotSave(stored.error());
            m_storedPasswords.insert(user->id(), password);
        }
        entries.append(user->userDictionary());
    }
    Result<> written = files::makeFolder(DXCorvixUtil::preferenceFolder());
    if (written)
        written = plist::write(DXCorvixUtil::userPlist(), QVariantMap{{"users", entries}});
    if (!written)
        return cannotSave(written.error());

    // Without a local catalog there is nobody to tell. The call happens with m_changing still
    // held, so waiting in it for another thread that changes users would never end.
    if (LocalCatalog* catalog = ClientProfile::current().localCatalog)
        catalog->usersDidChange();
    return {};
}

} // namespace client

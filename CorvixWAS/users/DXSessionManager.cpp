/*
 * Keeps the sessions in one list in memory, guarded by one mutex. `login` and `availableSession`
 * share the rule in `checkAvailable`, so a check and an unforced login judge alike. Logins renew a
 * session's date, and the sweep that `startSessionValidation` sets going removes those whose date
 * is too old.
 */
#include "CorvixWAS/users/DXSessionManager.h"

#include "platform/DateNumber.h"
#include "platform/Log.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Vocabulary.h"

namespace server {

namespace {

constexpr auto kSweepInterval = 300s;
// As the sweep runs every 300 seconds, a session ends about 30 to 35 minutes after its last
// renewal.
constexpr auto kIdleLimit = 1800s;

} // namespace

QVariantMap DXSession::dictionary() const
{
    QVariantMap dictionary{{kDXSessionUserID, userID},
                           {kDXSessionUserName, userName},
                           {kDXSessionHost, host},
                           {kDXSessionDeviceUUID, deviceUUID},
                           {kDXSessionClientType, clientType},
                           {kDXSessionLoginDate, datenumber::fromDate(loginDate)}};
    // Compares each value as text, so numbers stay and only fields without contents go.
    dictionary.removeIf([](QVariantMap::iterator entry) { return entry->toString().isEmpty(); });
    return dictionary;
}

QString DXSession::description() const
{
    return formatText("session userID:%@, userName:%@, deviceUUID:%@, host:%@, clientType:%@, loginDate:%@", userID,
                      userName, deviceUUID, host, clientType, loginDate.toString(Qt::ISODate));
}

DXSessionManager& DXSessionManager::sharedInstance()
{
    static DXSessionManager manager;
    return manager;
}

Result<> DXSessionManager::login(DXSession session, Force force)
{
    if (session.userID == kDXLocalUserID)
        return {};

    // Held from the check to the change, so two devices can't both find the user free and both be
    // added.
    const std::scoped_lock lock(m_mutex);
    // Stays valid through the check below, which only reads the list.
    const auto current = std::ranges::find(m_sessions, session.userID, &DXSession::userID);
    if (const auto available = checkAvailable(session.userID, session.deviceUUID); !available) {
        // Force overcomes only a login elsewhere. A missing device is refused even then.
        if (force == Force::No || !isCorvixError(available.error(), ErrorCodeAlreadyLogin))
            return available;
        logLine("force Logout: %@, host:%@", session.userID, session.host);
        // There is an entry to erase, because this error arises only when the user was found. The
        // new session is then appended below, which keeps one for each user.
        m_sessions.erase(current);
    } else if (current != m_sessions.end()) {
        // Only the date is renewed; name, host and client type stay those of the first login.
        current->loginDate = Clock::now();
        return {};
    }
    session.loginDate = Clock::now();
    m_sessions.append(std::move(session));
    return {};
}

Result<> DXSessionManager::availableSession(const QString& userID, const QString& deviceUUID) const
{
    if (userID == kDXLocalUserID)
        return {};
    const std::scoped_lock lock(m_mutex);
    return checkAvailable(userID, deviceUUID);
}

// The caller must hold `m_mutex`. Locking it here again would be wrong, as a `std::mutex` can't be
// locked twice by one thread.
Result<> DXSessionManager::checkAvailable(const QString& userID, const QString& deviceUUID) const
{
    if (deviceUUID.isEmpty())
        return corvixError(ErrorCodeNotMatchVersion);
    const auto current = std::ranges::find(m_sessions, userID, &DXSession::userID);
    if (current == m_sessions.end() || current->deviceUUID == deviceUUID)
        return {};
    logLine("already logined:%@", current->description());
    logLine("already logined userID:%@, deviceUUID:%@", userID, deviceUUID);
    return corvixError(ErrorCodeAlreadyLogin);
}

void DXSessionManager::logout(const QString& userID, const QString& deviceUUID)
{
    const std::scoped_lock lock(m_mutex);
    // Both must match, so a device that was pushed out can't end the session that replaced its
    // own.
    m_sessions.removeIf(
        [&](const DXSession& session) { return session.userID == userID && session.deviceUUID == deviceUUID; });
}

QVariantList DXSessionManager::userSessions() const
{
    const std::scoped_lock lock(m_mutex);
    QVariantList dictionaries;
    for (const DXSession& session : m_sessions)
        dictionaries.append(session.dictionary());
    return dictionaries;
}

void DXSessionManager::startSessionValidation()
{
    // A second call replaces the timer, so there is just one sweep.
    m_sweep = std::make_unique<Timer>();
    m_sweep->every(kSweepInterval, [this] { logOutIdleSessions(); });
}

void DXSessionManager::logOutIdleSessions()
{
    // At 12:00:00 a session last renewed at 11:30:00 is kept, and one from 11:29:59 goes.
    const QDateTime oldestKept = Clock::now().addSecs(-kIdleLimit.count());
    const auto isIdle = [&](const DXSession& session) { return session.loginDate < oldestKept; };

    const std::scoped_lock lock(m_mutex);
    // Logged under the same lock and limit as the removal, so the log names exactly the sessions
    // removed.
    for (const DXSession& session : std::as_const(m_sessions)) {
        if (isIdle(session))
            logLine("session timeout: %@, [%@]", session.userID, session.host);
    }
    m_sessions.removeIf(isIdle);
}

} // namespace server

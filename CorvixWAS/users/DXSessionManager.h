#pragma once

#include "platform/Clock.h"
#include "platform/Result.h"

#include <mutex>
#include <optional>

namespace server {

/// One user's login from one device.
struct DXSession {
    QString userID;
    QString userName;
    QString host;
    QString deviceUUID;
    QString clientType;
    QDateTime loginDate; ///< Renewed by every request, so in effect the time of the last one.

    /// The form in which sessions are listed. Empty texts are left out.
    QVariantMap dictionary() const;
    QString description() const;
};

/// Lets each user be logged in from one device at a time. The local account is free of all this.
/// Usable from any thread; refusals are catalog errors.
class DXSessionManager {
public:
    enum class Force { No, Yes };

    static DXSessionManager& sharedInstance();

    /// Makes or refreshes a session. Fails with 40 without a device, and unless forced with 38 while the user is
    /// logged in elsewhere.
    Result<> login(DXSession session, Force force);

    /// Whether a login that is not forced would succeed.
    Result<> availableSession(const QString& userID, const QString& deviceUUID) const;

    void logout(const QString& userID, const QString& deviceUUID);

    /// The sessions' dictionaries, oldest first.
    QVariantList userSessions() const;

    /// From now on logs idle sessions out. Main thread only.
    void startSessionValidation();

private:
    DXSessionManager() = default;

    Result<> checkAvailable(const QString& userID, const QString& deviceUUID) const;
    void logOutIdleSessions();

    mutable std::mutex m_mutex;
    QList<DXSession> m_sessions; ///< At most one for each user.
    std::unique_ptr<Timer> m_sweep;
};

} // namespace server

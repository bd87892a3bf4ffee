#pragma once

#include "CorvixWAS/access/UserTable.h"

#include <QHash>
#include <QMutex>

#include <chrono>
#include <variant>

namespace server {

/// Slows the guessing of passwords. After a few wrong ones for one user ID from one address, that pair's tries are
/// answered 429 for a minute without being looked at, and again after each further wrong one, until the right one
/// comes or the pair has been quiet for a while. The same user from elsewhere, and others from the same address, go on
/// as before. The time is `Clock`'s. Callable from any thread; it never makes a request wait.
class LoginThrottle {
public:
    static constexpr int kFreeTries = 5;
    static constexpr std::chrono::seconds kPause{60};
    static constexpr std::chrono::seconds kMemory{15 *
                                                  60}; ///< After so long without a wrong try, a pair starts afresh.

    /// The user the request's credentials name and prove, or the response to give: 401, or 429 with "Retry-After".
    std::variant<DXUser, http::ServerResponse> authenticate(const UserTable& users, const http::ServerRequest& request);

    /// The seconds that the pair still waits, or nothing when it may try.
    std::optional<std::chrono::seconds> pauseLeft(const QString& address, const QString& userID) const;

private:
    struct Tries {
        int wrong = 0;
        QDateTime last;
        QDateTime pausedUntil;
    };
    std::optional<std::chrono::seconds> pauseLeft(const QString& key) const;
    void recordWrong(const QString& key, const QString& address, const QString& userID);
    void forgetQuietPairs(const QDateTime& now);

    mutable QMutex m_mutex;
    QHash<QString, Tries> m_pairs;
};

/// 429, with the seconds to wait in "Retry-After".
http::ServerResponse tooManyTries(std::chrono::seconds wait);

} // namespace server

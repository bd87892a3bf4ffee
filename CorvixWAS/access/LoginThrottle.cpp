#include "CorvixWAS/access/LoginThrottle.h"

#include "CorvixWAS/access/HttpRules.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "service-links/request/Vocabulary.h"

namespace server {

namespace {

constexpr int kStatusTooManyRequests = 429;

/// Past this many pairs, those that are no longer waiting are forgotten early, so that a flood of made-up user IDs
/// can't fill the memory.
constexpr qsizetype kPairLimit = 10'000;

QString keyOf(const QString& address, const QString& userID)
{
    return address + QChar(u'\n') + userID;
}

} // namespace

http::ServerResponse tooManyTries(std::chrono::seconds wait)
{
    auto response = http::ServerResponse::withStatus(kStatusTooManyRequests, "Too many wrong passwords.");
    response.headers.set("Retry-After", QString::number(std::max<qint64>(1, wait.count())));
    return response;
}

std::optional<std::chrono::seconds> LoginThrottle::pauseLeft(const QString& address, const QString& userID) const
{
    return pauseLeft(keyOf(address, userID));
}

std::optional<std::chrono::seconds> LoginThrottle::pauseLeft(const QString& key) const
{
    const QMutexLocker lock(&m_mutex);
    const auto tries = m_pairs.constFind(key);
    if (tries == m_pairs.cend() || !tries->pausedUntil.isValid())
        return std::nullopt;
    const qint64 left = Clock::now().msecsTo(tries->pausedUntil);
    if (left <= 0)
        return std::nullopt;
    return std::chrono::seconds((left + 999) / 1000);
}

std::variant<DXUser, http::ServerResponse> LoginThrottle::authenticate(const UserTable& users,
                                                                       const http::ServerRequest& request)
{
    const auto supplied = request.credentials();
    if (!supplied)
        return loginChallenge();
    // Its password is a fresh random text that nobody guesses; the agents that use it must never be kept waiting.
    if (supplied->user == kDXLocalUserID) {
        if (auto user = users.authenticate(*supplied))
            return *user;
        return loginChallenge();
    }
    const QString key = keyOf(request.peerAddress, supplied->user);
    if (const auto wait = pauseLeft(key))
        return tooManyTries(*wait);

    if (auto user = users.authenticate(*supplied)) {
        const QMutexLocker lock(&m_mutex);
        m_pairs.remove(key);
        return *user;
    }
    recordWrong(key, request.peerAddress, supplied->user);
    return loginChallenge();
}

void LoginThrottle::recordWrong(const QString& key, const QString& address, const QString& userID)
{
    const QDateTime now = Clock::now();
    const QMutexLocker lock(&m_mutex);
    if (m_pairs.size() >= kPairLimit)
        forgetQuietPairs(now);
    Tries& tries = m_pairs[key];
    if (tries.last.isValid() && tries.last.secsTo(now) > kMemory.count())
        tries = {};
    tries.last = now;
    if (++tries.wrong < kFreeTries)
        return;
    // The log hears of a burst once, at its first pause; the pauses that follow it are the same burst.
    if (tries.wrong == kFreeTries)
        logLine("Too many wrong passwords for %@ from %@: its tries wait %d seconds after each wrong one.", userID,
                address, static_cast<int>(kPause.count()));
    tries.pausedUntil = now.addSecs(kPause.count());
}

void LoginThrottle::forgetQuietPairs(const QDateTime& now)
{
    m_pairs.removeIf([&](const auto& pair) {
        const Tries& tries = pair.value();
        const bool waiting = tries.pausedUntil.isValid() && now < tries.pausedUntil;
        return !waiting && (m_pairs.size() >= kPairLimit || tries.last.secsTo(now) > kMemory.count());
    });
}

} // namespace server

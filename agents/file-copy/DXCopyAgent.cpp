#include "agents/file-copy/DXCopyAgent.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "service-links/agent-links/FileCopyProtocol.h"

#include <future>

namespace agents {

namespace {

constexpr auto kProgressInterval = 1s;

/// Logs the line, and gives an error in the words of its cause, which is what a user can act on.
Error errorWithMessage(const QString& logText, const Error& cause)
{
    logLine("%@ (%@)", logText, cause);
    return {kCopyAgentErrorDomain, kCopyAgentErrorCode, cause.description};
}

} // namespace

void DXCopyAgent::exportOperations(ipc::Exports& exports)
{
    exports.on(DXCopyEngine::cancel, [this] { cancel(); });
    exports.onDeferred(DXCopyEngine::copyFileAtPath, [this](const QString& from, const QString& to,
                                                            const QByteArray& bookmarkData, const Completion<>& done) {
        // The checks of the copies asked for ahead are made while the copy before is read, so that the reading goes
        // from one copy to the next without waiting for the client's answer.
        auto checked = std::make_shared<std::promise<Result<>>>();
        m_checks.post([=, this] { checked->set_value(check(from, to, bookmarkData)); });
        m_copies.post([=, this, cancel = m_cancel.get(), checked = checked->get_future().share()] {
            if (const Result<> outcome = checked.get(); !outcome)
                return done(outcome);
            startCopyAtPath(from, to, cancel, done);
        });
    });
}

void DXCopyAgent::cancel()
{
    m_cancel.with([](CancelToken& token) { std::exchange(token, {}).cancel(); });
}

void DXCopyAgent::willTerminate()
{
    cancel();
    m_checks.waitUntilIdle();
    m_copies.waitUntilIdle(); // which may still hand a copy to the flushes
    m_finishing.waitUntilIdle();
}

Result<> DXCopyAgent::check(const QString& from, const QString& to, const QByteArray& bookmarkData)
{
    if (const auto vouched = connection()->call(DXCopyManager::resolveBookmarkData, {bookmarkData}); !vouched)
        return errorWithMessage("DXCopyAgent URLByResolvingBookmarkData error:", vouched.error());
    for (const QString& needed : {from, paths::parent(to)}) {
        if (const auto item = files::attributes(needed); !item)
            return errorWithMessage(formatText("DXCopyAgent FSCopyObjectAsync failed src:%@ -> dest:%@", from, to),
                                    item.error());
    }
    return {};
}

void DXCopyAgent::startCopyAtPath(const QString& from, const QString& to, const CancelToken& cancel,
                                  const Completion<>& done)
{
    const ipc::ConnectionPtr client = connection();
    const auto report = [client, to, done](const Result<>& copied) {
        client->send(DXCopyManager::reportResult, to,
                     copied ? copied : errorWithMessage("DXCopyAgent statusCallback error", copied.error()));
        done({});
    };
    const auto send = [&](qint64 copied, qint64 total) {
        client->send(DXCopyManager::updateProgress, to,
                     100.0 * static_cast<double>(copied) / static_cast<double>(total), copied);
    };
    // About once a second, and once more when the bytes are all there: a report of every stretch that a fast disk
    // copies would flood the link.
    QDateTime lastSent = Clock::now();
    std::optional<std::pair<qint64, qint64>> unsent;
    const auto progress = [&](qint64 copied, qint64 total) {
        const QDateTime now = Clock::now();
        unsent = {copied, total};
        if (lastSent.msecsTo(now) < std::chrono::milliseconds(kProgressInterval).count())
            return;
        lastSent = now;
        send(copied, total);
        unsent.reset();
    };
    Result<files::StagedCopy> staged =
        files::stage(from, to, {.progress = progress, .cancel = cancel, .stagingPath = fileCopyStagingPath(to)});
    if (!staged)
        return report(staged.error());
    if (unsent)
        send(unsent->first, unsent->second);
    // The next copy's bytes are read meanwhile.
    m_finishing.add({std::move(*staged), cancel, report});
}

void DXCopyAgent::finish(std::vector<Unfinished> copies)
{
    std::vector<Result<>> outcomes(copies.size(), Error::cancelled());
    std::vector<files::StagedCopy> going;
    std::vector<size_t> positions; // of those going on, among the copies
    for (size_t copy = 0; copy < copies.size(); ++copy) {
        if (copies[copy].cancel.isCancelled()) {
            // Dropped, it removes what it wrote, before its report.
            const files::StagedCopy dropped = std::move(copies[copy].copy);
            continue;
        }
        going.push_back(std::move(copies[copy].copy));
        positions.push_back(copy);
    }
    const std::vector<Result<>> finished = files::finishAll(going);
    for (size_t copy = 0; copy < positions.size(); ++copy)
        outcomes[positions[copy]] = finished[copy];
    for (size_t copy = 0; copy < copies.size(); ++copy)
        copies[copy].report(outcomes[copy]);
}

} // namespace agents

#pragma once

#include "platform/Dispatch.h"

namespace client {

using CopyProgressHandler = std::function<void(double percent, qint64 bytesCopied)>;

/// Has the file copy agent copy a file or a folder, and waits. It never replaces anything, and leaves no partial copy.
/// `progress` runs on the calling thread. The agent does one copy at a time, so callers take turns.
Result<> copyFileAtPath(const QString& from, const QString& to, const CopyProgressHandler& progress,
                        const CancelToken& cancel);

/// A copy by the agent that runs while the caller does other work, such as storing the record of the copy before.
/// Unlike `copyFileAtPath`, it leaves flushing the copy's folder to the caller, so that the flush can also wait beside
/// other work. One that is dropped before its end is cancelled, and leaves nothing.
class PendingCopy {
public:
    /// Waits for the agent's turn, and has it begin. Given the caller's copy `after` that has not ended, it takes that
    /// one's turn and is asked for at once, so that the agent reads it while `after` is flushed; a cancel stops both.
    static Result<PendingCopy> start(const QString& from, const QString& to, const CancelToken& cancel,
                                     const PendingCopy* after = nullptr);

    /// Whether a copy of another caller waits for its turn: one whose copies go on one after the other should then let
    /// them end, and wait for its turn again.
    static bool othersWait();

    PendingCopy(PendingCopy&&) noexcept;
    PendingCopy& operator=(PendingCopy&&) noexcept;
    ~PendingCopy();

    /// Waits for the end, relaying the progress on the calling thread, and lets the next copy have its turn.
    /// `meanwhile`, if given, runs there too, each time the wait wakes: with each piece of news, and at least every
    /// 50 ms, for work of the caller's own that should not wait for a long copy.
    Result<> wait(const CopyProgressHandler& progress, const std::function<void()>& meanwhile = {});

private:
    struct Run;
    PendingCopy();
    std::unique_ptr<Run> m_run;
};

} // namespace client

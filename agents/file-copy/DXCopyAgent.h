#pragma once

#include "agents/frame/Agent.h"
#include "platform/Batches.h"
#include "platform/FileCopy.h"

namespace agents {

/// Copies files and folders into libraries for imports, never over an existing item. It copies the bytes of one at a
/// time, and flushes the copies before beside it, so that the disk writes one while the next is read: the copies whose
/// bytes were written while the flushes before waited are flushed together, and named as each is on the disk.
class DXCopyAgent : public Agent {
public:
    DXCopyAgent() : Agent("CopyAgent XPC") {}
    void willTerminate() override;

private:
    void exportOperations(ipc::Exports& exports) override;

    /// Stops the copies asked for so far, and no later one.
    void cancel();

    /// Whether the client vouches for the source, and the source and the destination's folder are there.
    Result<> check(const QString& from, const QString& to, const QByteArray& bookmarkData);

    /// Copies the bytes, and leaves the rest to `m_finishing`. `done` answers once the copy has ended. How it went is
    /// reported to the client separately, just before; `done` fails alone when the copy could not be begun.
    void startCopyAtPath(const QString& from, const QString& to, const CancelToken& cancel, const Completion<>& done);

    /// A copy whose bytes are written, on its way to its last flush and its name.
    struct Unfinished {
        files::StagedCopy copy;
        CancelToken cancel;
        std::function<void(const Result<>&)> report;
    };

    /// Flushes the copies side by side, then names and reports each in turn. A copy that is stopped before its name is
    /// given leaves nothing.
    static void finish(std::vector<Unfinished> copies);

    Guarded<CancelToken> m_cancel;
    dispatch::Queue m_checks; ///< Of the copies asked for, in turn, ahead of their bytes.
    dispatch::Queue m_copies;
    dispatch::Batches<Unfinished> m_finishing{finish};
};

} // namespace agents

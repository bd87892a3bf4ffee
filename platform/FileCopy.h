#pragma once

#include "platform/Dispatch.h"
#include "platform/Files.h"

#include <span>

namespace files {

struct CopyOptions {
    IfExists ifExists = IfExists::Fail;

    /// Called on the copying thread after each stretch, with the bytes done and the bytes in all.
    std::function<void(qint64 done, qint64 total)> progress;
    CancelToken cancel;

    /// The name beside `to` that the copy is built under, whatever lies there. By default a fresh one.
    QString stagingPath;

    /// Builds a file's copy with no name at all until it is whole and on the disk, where the file system can (a
    /// leftover at `stagingPath` is still cleared): the copy takes the folder's lock only once, to be named, and one
    /// that is cut short, even by the end of the process, leaves nothing. Only where an existing `to` is not replaced.
    bool buildsUnnamed = false;
};

/// Copies a file or a folder tree with its dates, permissions and tags. A link given as `from` is followed; links
/// inside a folder are copied as links. The copy is built under a temporary name, flushed and then renamed, so `to`
/// is whole or untouched. Copying an item onto or into itself, or over a folder that holds it, is refused.
Result<> copy(const QString& from, const QString& to, const CopyOptions& options = {});

/// A copy whose bytes are written under its staging name and handed to the disk, but not yet flushed or named. Its
/// last flush, the long wait of a copy, can run beside the copy of the next file. One dropped unfinished leaves
/// nothing behind.
class StagedCopy {
public:
    StagedCopy(StagedCopy&&) noexcept;
    StagedCopy& operator=(StagedCopy&&) noexcept;
    ~StagedCopy();

    /// Waits until the copy is on the disk, and then gives it its name, as `copy` does: `to` is whole or untouched.
    Result<> finish();

private:
    struct State;
    explicit StagedCopy(std::unique_ptr<State> state);
    /// The wait of `finish`, and then the rest of it with that wait's outcome.
    Result<> flushBytes();
    Result<> finishFlushed(Result<> flushed);
    friend Result<StagedCopy> stage(const QString& from, const QString& to, const CopyOptions& options);
    friend std::vector<Result<>> finishAll(std::span<StagedCopy> copies);
    std::unique_ptr<State> m_state;
};

/// `finish` of several copies, whose waits for the disk run side by side, so that the disk writes out its cache once
/// for those that wait together, where one after the other each waited for a write of the whole cache of its own.
/// Each is still named only once its own bytes are on the disk. Their outcomes, in order.
std::vector<Result<>> finishAll(std::span<StagedCopy> copies);

/// `copy` up to its last flush and rename, which `StagedCopy::finish` does. A folder's files are all flushed here.
Result<StagedCopy> stage(const QString& from, const QString& to, const CopyOptions& options = {});

/// Renames, or across file systems copies and then removes the original.
Result<> move(const QString& from, const QString& to, const CopyOptions& options = {});

/// Moves an item to the desktop's trash.
Result<> moveToTrash(const QString& path);

/// Has the system start reading the first `bytes` of a file that is copied next, while the disk still writes the one
/// before. Best effort: it changes nothing but how soon the bytes are there.
void readSoon(const QString& path, qint64 bytes);

} // namespace files

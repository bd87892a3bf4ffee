#pragma once

#include "platform/Dispatch.h"
#include "platform/Files.h"

namespace files {

struct CopyOptions {
    IfExists ifExists = IfExists::Fail;

    /// Called on the copying thread after each stretch, with the bytes done and the bytes in all.
    std::function<void(qint64 done, qint64 total)> progress;
    CancelToken cancel;

    /// The name beside `to` that the copy is built under, whatever lies there. By default a fresh one.
    QString stagingPath;
};

/// Copies a file or a folder tree with its dates, permissions and tags. A link given as `from` is followed; links
/// inside a folder are copied as links. The copy is built under a temporary name, flushed and then renamed, so `to`
/// is whole or untouched. Copying an item onto or into itself, or over a folder that holds it, is refused.
Result<> copy(const QString& from, const QString& to, const CopyOptions& options = {});

/// Renames, or across file systems copies and then removes the original.
Result<> move(const QString& from, const QString& to, const CopyOptions& options = {});

/// Moves an item to the desktop's trash.
Result<> moveToTrash(const QString& path);

/// Has the system start reading the first `bytes` of a file that is copied next, while the disk still writes the one
/// before. Best effort: it changes nothing but how soon the bytes are there.
void readSoon(const QString& path, qint64 bytes);

} // namespace files

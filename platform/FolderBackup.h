#pragma once

#include "platform/Result.h"

/// Whole copies of a folder, such as a database's. Nothing may write to the folder while it is copied.
namespace files {

/// Copies `source` beside `backup` and then swaps it in. At every moment there is a complete copy under the name
/// itself, or with "_origin" or "_backup" after it, and the next call repairs what an interrupted one left.
/// Backups into one folder take turns, also across processes. `confirm` may reject the copy before it is swapped in.
Result<> backUpFolder(const QString& source, const QString& backup, const std::function<Result<>()>& confirm = {});

/// Copies such a backup to `destination`, without the entries named in `leaveOut`. The destination must not exist, and
/// appears only once it is whole.
Result<> restoreFolder(const QString& backup, const QString& destination, const QStringList& leaveOut = {});

} // namespace files

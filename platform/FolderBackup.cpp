/*
 * Keeps a backup of a folder and replaces it by renames, so that a run cut short leaves a whole
 * backup under its own name or the previous one's. `backUpFolder` first tidies up after such a
 * run, then copies, asks `confirm` and swaps. `restoreFolder` reads whichever of the two names
 * holds the backup.
 */
#include "platform/FolderBackup.h"

#include "platform/FileCopy.h"
#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Paths.h"

namespace files {
namespace {

/// Where the previous backup waits while the new one takes its name.
QString previousOf(const QString& backup)
{
    return backup + "_origin";
}

} // namespace

Result<> backUpFolder(const QString& source, const QString& backup, const std::function<Result<>()>& confirm)
{
    const QString previous = previousOf(backup);
    const QString fresh = backup + "_backup";
    RETURN_IF_FAILED(makeFolder(paths::parent(backup)));
    // Held until the function returns, so that runs on this folder take turns.
    const Result<FileDescriptor> turn = FileDescriptor::lockFolder(paths::parent(backup));
    RETURN_IF_FAILED(turn);

    RETURN_IF_FAILED(remove(fresh));
    // With both there, only the last removal was missed. With the previous one alone, the run
    // stopped between the two renames, so it gets its name back.
    if (exists(previous))
        RETURN_IF_FAILED(exists(backup) ? remove(previous) : rename(previous, backup, IfExists::Fail));

    RETURN_IF_FAILED(copy(source, fresh, {.stagingPath = backup + "_partial"}));
    // Asked before the old backup is touched: a refusal costs only the fresh copy.
    if (const Result<> confirmed = confirm ? confirm() : Result<>(); !confirmed) {
        discard(fresh);
        return confirmed;
    }
    if (exists(backup))
        RETURN_IF_FAILED(rename(backup, previous, IfExists::Fail));
    RETURN_IF_FAILED(rename(fresh, backup, IfExists::Fail));
    return remove(previous);
}

Result<> restoreFolder(const QString& backup, const QString& destination, const QStringList& leaveOut)
{
    const QString source = !exists(backup) && exists(previousOf(backup)) ? previousOf(backup) : backup;
    const QString staged = destination + "_restore";
    RETURN_IF_FAILED(makeFolder(paths::parent(destination)));
    RETURN_IF_FAILED(remove(staged));
    RETURN_IF_FAILED(copy(source, staged));
    // Done on the staged copy, so the destination never shows these items.
    for (const QString& name : leaveOut)
        RETURN_IF_FAILED(remove(paths::join(staged, name)));
    return rename(staged, destination, IfExists::Fail);
}

} // namespace files

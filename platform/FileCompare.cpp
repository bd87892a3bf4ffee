/*
 * Compares two items by kind first, then by what that kind holds, and stops at the first
 * difference or failure. Two folder trees are walked in step by recursion, and pairs of files of
 * equal size are read side by side, a stretch at a time. A difference is the value false, while an
 * unreadable item or a cancel is an error.
 */
#include "platform/FileCompare.h"

#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace files {

namespace {

constexpr qint64 kStretch = 256 * 1024;

/// Reads until the buffer is full or the file ends; gives the bytes read.
Result<qint64> readStretch(const FileDescriptor& file, char* buffer, qint64 size, const QString& path)
{
    qint64 filled = 0;
    // One read may give fewer bytes than asked for before the file ends. Filling the buffer keeps
    // both files' stretches aligned, so that unequal counts mean unequal lengths.
    while (filled < size) {
        const ssize_t count = TEMP_FAILURE_RETRY(::read(file.get(), buffer + filled, size_t(size - filled)));
        if (count < 0)
            return Error::posix(errno, "Could not read " + path);
        if (count == 0)
            break;
        filled += count;
    }
    return filled;
}

Result<bool> sameFileBytes(const QString& first, const QString& second, const CancelToken& cancel)
{
    const Result<FileDescriptor> one = FileDescriptor::open(first, O_RDONLY);
    RETURN_IF_FAILED(one);
    const Result<FileDescriptor> other = FileDescriptor::open(second, O_RDONLY);
    RETURN_IF_FAILED(other);
    std::vector<char> buffers(2 * kStretch);
    char* const mine = buffers.data();
    char* const theirs = buffers.data() + kStretch;
    for (;;) {
        if (cancel.isCancelled())
            return Error::cancelled();
        const Result<qint64> count = readStretch(*one, mine, kStretch, first);
        RETURN_IF_FAILED(count);
        const Result<qint64> otherCount = readStretch(*other, theirs, kStretch, second);
        RETURN_IF_FAILED(otherCount);
        if (*count != *otherCount || std::memcmp(mine, theirs, size_t(*count)) != 0)
            return false;
        // The counts are equal here, so a short stretch means that both files have ended. Files of
        // exactly 256 KB take a second round, where both counts are 0.
        if (*count < kStretch)
            return true;
    }
}

Result<bool> sameItem(const QString& first, const QString& second, Links links, const CancelToken& cancel)
{
    const Result<Attributes> one = attributes(first, links);
    RETURN_IF_FAILED(one);
    // Even at the top the second item's link is not followed, so a link there differs from a first
    // item that leads to a file.
    const Result<Attributes> other = attributes(second, Links::DontFollow);
    RETURN_IF_FAILED(other);
    if (one->kind != other->kind)
        return false;
    switch (one->kind) {
    case Kind::File:
        if (one->size != other->size)
            return false;
        return sameFileBytes(first, second, cancel);
    case Kind::Link: {
        const Result<QString> target = linkTarget(first);
        RETURN_IF_FAILED(target);
        const Result<QString> otherTarget = linkTarget(second);
        RETURN_IF_FAILED(otherTarget);
        return *target == *otherTarget;
    }
    case Kind::Folder: {
        const Result<QStringList> names = list(first);
        RETURN_IF_FAILED(names);
        const Result<QStringList> otherNames = list(second);
        RETURN_IF_FAILED(otherNames);
        if (*names != *otherNames)
            return false;
        for (const QString& name : *names) {
            const Result<bool> same =
                sameItem(paths::join(first, name), paths::join(second, name), Links::DontFollow, cancel);
            // Passes on an error as it is, so that a failure deep in the tree is not taken for a
            // difference.
            if (!same || !*same)
                return same;
        }
        return true;
    }
    case Kind::Other:
        return false;
    }
    return false;
}

} // namespace

Result<bool> haveSameContent(const QString& first, const QString& second, const CancelToken& cancel)
{
    return sameItem(first, second, Links::Follow, cancel);
}

} // namespace files

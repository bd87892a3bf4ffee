#include "platform/FileCopy.h"

#include "platform/FileDescriptor.h"
#include "platform/FileSender.h"
#include "platform/Format.h"
#include "platform/NativePath.h"
#include "platform/Paths.h"

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace files {

namespace {

/// The bytes copied between two looks at the cancel flag. The stretches are handed to the disk as soon as they are
/// copied, so a short one keeps the disk writing from the start of a file to its end instead of idling while the
/// first stretch fills.
constexpr size_t kStretch = 2 * 1024 * 1024;

/// The bytes handed to the disk at once, a few stretches. The disk takes up to 4 MB in one request here, and the system
/// sends what is handed to it at once in requests no longer than that: 2 MB at a time went as requests of 2 MB, twice
/// as many as `cp`'s writing behind sends for the same bytes.
constexpr off_t kHandOver = 8 * 1024 * 1024;

/// Best effort: many file systems keep no attributes, permissions or exact dates, and the bytes are what matters.
void copyMetadata(int source, int target)
{
    QByteArray names(std::max<ssize_t>(0, ::flistxattr(source, nullptr, 0)), '\0');
    if (!names.isEmpty() && ::flistxattr(source, names.data(), names.size()) > 0) {
        for (const QByteArray& name : names.split('\0')) {
            if (!name.startsWith("user.") || name == kSenderAttribute)
                continue;
            QByteArray value(std::max<ssize_t>(0, ::fgetxattr(source, name.constData(), nullptr, 0)), '\0');
            if (::fgetxattr(source, name.constData(), value.data(), value.size()) == value.size())
                ::fsetxattr(target, name.constData(), value.constData(), value.size(), 0);
        }
    }
    if (struct stat status{}; ::fstat(source, &status) == 0) {
        // A folder from a read-only card must stay removable by its new owner.
        ::fchmod(target, (status.st_mode & 0777) | (S_ISDIR(status.st_mode) ? S_IRWXU : S_IRUSR));
        const timespec times[] = {status.st_atim, status.st_mtim};
        ::futimens(target, times);
    }
}

/// Hands a copied stretch to the disk, on a thread of its own: handing it over waits while the disk's queue is full,
/// and the copying thread meanwhile goes on with the next stretch, which is mostly read ahead already. Best effort:
/// the last flush of each file writes whatever is left.
dispatch::Queue& writebacks()
{
    static dispatch::Queue* const queue = new dispatch::Queue; // never destroyed: a copy may end as the process exits
    return *queue;
}

void startWriteback(std::shared_ptr<const FileDescriptor> file, off_t offset, off_t count)
{
    writebacks().post([file = std::move(file), offset, count] {
        ::sync_file_range(file->get(), offset, count, SYNC_FILE_RANGE_WRITE);
    });
}

/// Waits until the writebacks handed over so far have let go of their files. A copy that is given up waits, so that
/// the room of the file that it removes comes back at once, where the open file kept it until its last stretch went.
void waitForWritebacks()
{
    std::promise<void> passed;
    writebacks().post([&passed] { passed.set_value(); });
    passed.get_future().wait();
}

/// A file in `folder` that has no name yet; it is gone with its last descriptor unless `nameUnnamed` names it. Fails
/// where the file system has no such files, or where nothing could name it, as the process's own folder in /proc is
/// missing.
Result<FileDescriptor> makeUnnamed(const QString& folder)
{
    static const bool canName = exists("/proc/self/fd");
    if (!canName)
        return Error::posix(EOPNOTSUPP, "No unnamed files here");
    return FileDescriptor::open(folder.isEmpty() ? "." : folder, O_WRONLY | O_TMPFILE);
}

/// Gives a file made by `makeUnnamed` its name, where no item has that name.
Result<> nameUnnamed(const FileDescriptor& file, const QString& to)
{
    const QByteArray descriptorPath = "/proc/self/fd/" + QByteArray::number(file.get());
    if (::linkat(AT_FDCWD, descriptorPath.constData(), AT_FDCWD, NativePath(to), AT_SYMLINK_FOLLOW) != 0)
        return Error::posix(errno, "Could not name the copy " + to);
    return {};
}

Result<> flushFile(int descriptor, const QString& from)
{
    if (::fsync(descriptor) != 0 && errno != EINVAL)
        return Error::posix(errno, "Could not copy " + from);
    return {};
}

class Copier {
public:
    Copier(const CopyOptions& options, qint64 total) : m_options(options), m_total(total) {}

    /// Leaves the last flush of the item to the caller when it is a file, with its descriptor (`unflushed`).
    void deferFlush() { m_defersFlush = true; }
    std::shared_ptr<FileDescriptor> unflushed() { return std::exchange(m_unflushed, {}); }
    /// Whether that file was built with no name, which `nameUnnamed` gives it.
    bool isUnnamed() const { return m_isUnnamed; }

    /// `known` is what a look at `from` found just before, if any.
    Result<> copyItem(const QString& from, const QString& to, Links links, const Attributes* known = nullptr)
    {
        if (m_options.cancel.isCancelled())
            return Error::cancelled();
        const bool defersFlush = std::exchange(m_defersFlush, false); // never for a file inside a folder
        const Lookup item = known ? Lookup(*known) : attributes(from, links);
        if (!item)
            return item.error();
        switch (item->kind) {
        case Kind::File:
            return copyFile(from, to, defersFlush);
        case Kind::Folder:
            return copyFolder(from, to);
        case Kind::Link: {
            const Result<QString> target = linkTarget(from);
            return target ? makeLink(to, *target) : target.error();
        }
        default:
            return Error::posix(ENOTSUP, "Could not copy " + from);
        }
    }

private:
    Result<> copyFolder(const QString& from, const QString& to)
    {
        const Result<QStringList> names = list(from);
        RETURN_IF_FAILED(names);
        if (::mkdir(NativePath(to), 0777) != 0)
            return Error::posix(errno, "Could not make a folder in " + paths::parent(to));
        for (const QString& name : *names)
            RETURN_IF_FAILED(copyItem(paths::join(from, name), paths::join(to, name), Links::DontFollow));
        const Result<FileDescriptor> source = FileDescriptor::open(from, O_RDONLY);
        const Result<FileDescriptor> target = FileDescriptor::open(to, O_RDONLY);
        if (source && target)
            copyMetadata(source->get(), target->get());
        return flush(to);
    }

    Result<> copyFile(const QString& from, const QString& to, bool defersFlush)
    {
        const Result<FileDescriptor> source = FileDescriptor::open(from, O_RDONLY);
        RETURN_IF_FAILED(source);
        // Where no unnamed file can be made, the copy is built under its staging name, as it is by default.
        const bool triesUnnamed = defersFlush && m_options.buildsUnnamed && m_options.ifExists == IfExists::Fail;
        Result<FileDescriptor> made = triesUnnamed ? makeUnnamed(paths::parent(to)) : Error::posix(EOPNOTSUPP, {});
        m_isUnnamed = made.ok();
        if (!made)
            made = FileDescriptor::open(to, O_WRONLY | O_CREAT | O_EXCL);
        if (!made)
            return Error::posix(made.error().code, "Could not write in " + paths::parent(to));
        const auto target = std::make_shared<FileDescriptor>(std::move(*made)); // shared with its writeback
        m_kernelCopies = true;
        off_t handed = 0; // the bytes before it are handed to the disk
        for (off_t offset = 0;;) {
            const ssize_t count = copyStretch(*source, *target);
            if (count < 0) {
                const int failed = errno;
                waitForWritebacks();
                return Error::posix(failed, "Could not copy " + from);
            }
            // Writing out as we go keeps the final flush short, and the progress honest.
            if (count == 0 || offset + count - handed >= kHandOver) {
                if (offset + count > handed)
                    startWriteback(target, handed, offset + count - handed);
                handed = offset + count;
            }
            if (count == 0)
                break;
            offset += count;
            m_done += count;
            if (m_options.progress)
                m_options.progress(m_done, std::max(m_done, m_total));
            if (m_options.cancel.isCancelled()) {
                waitForWritebacks();
                return Error::cancelled();
            }
        }
        copyMetadata(source->get(), target->get());
        if (defersFlush) {
            m_unflushed = target;
            return {};
        }
        return flushFile(target->get(), from);
    }

    /// The bytes copied; 0 at the end, and -1 with `errno` on failure.
    ssize_t copyStretch(const FileDescriptor& source, const FileDescriptor& target)
    {
        if (m_kernelCopies) {
            const ssize_t count = ::copy_file_range(source.get(), nullptr, target.get(), nullptr, kStretch, 0);
            if (count > 0)
                return count;
            // It refuses to cross file systems, and on some it reports the end too early: let read() decide.
            m_kernelCopies = false;
        }
        if (!m_buffer)
            m_buffer = std::make_unique_for_overwrite<char[]>(kStretch);
        const ssize_t count = TEMP_FAILURE_RETRY(::read(source.get(), m_buffer.get(), kStretch));
        return count > 0 && !target.writeAll({m_buffer.get(), count}) ? -1 : count;
    }

    const CopyOptions& m_options;
    const qint64 m_total;
    qint64 m_done = 0;
    bool m_kernelCopies = true;
    std::unique_ptr<char[]> m_buffer;
    bool m_defersFlush = false; ///< Until the first item is looked at, which is the one given.
    std::shared_ptr<FileDescriptor> m_unflushed;
    bool m_isUnnamed = false;
};

/// The source's attributes, where nothing is at `to`, in a folder that is there, while `from` is there and no folder:
/// then neither path can lead into the other, as a path below the source would need a folder, and one above it, or
/// the source itself, an item at `to`. Three lookups, where resolving both ends reads every folder of both paths as a
/// link.
std::optional<Attributes> plainSourceForFreeName(const QString& from, const QString& to)
{
    struct stat status {};
    if (::lstat(NativePath(to), &status) == 0 || errno != ENOENT)
        return std::nullopt;
    const Lookup source = attributes(from);
    const QString folder = paths::parent(to);
    if (!source || source->kind == Kind::Folder || !isFolder(folder.isEmpty() ? "." : folder))
        return std::nullopt;
    return *source;
}

/// Gives the source's attributes where it looked at them on the way.
Result<std::optional<Attributes>> checkDestination(const QString& from, const QString& to, IfExists ifExists)
{
    if (std::optional<Attributes> source = plainSourceForFreeName(from, to))
        return source;
    const Result<QString> source = resolved(from);
    RETURN_IF_FAILED(source);
    const Result<QString> folder = resolved(paths::parent(to).isEmpty() ? "." : paths::parent(to));
    RETURN_IF_FAILED(folder);
    if (ifExists == IfExists::Fail && isOccupied(to))
        return Error::posix(EEXIST, "Could not copy to " + to);
    const QString target = paths::join(*folder, paths::fileName(to));
    if (isSameFile(from, to) || paths::isAtOrBelow(target, *source) || paths::isBelow(*source, target))
        return Error{kPosixErrorDomain, EINVAL, formatText("%@ can't be copied onto or into itself.", from)};
    return std::optional<Attributes>();
}

/// Renames, also where a plain rename can't replace: over a folder, or a folder over a file.
Result<> putInPlace(const QString& from, const QString& to, IfExists ifExists)
{
    Result<> renamed = rename(from, to, ifExists);
    if (renamed || ifExists == IfExists::Fail || renamed.error().code == EXDEV || !isOccupied(to))
        return renamed;
    const QString displaced = temporarySibling(to);
    RETURN_IF_FAILED(rename(to, displaced, IfExists::Fail));
    renamed = rename(from, to, IfExists::Fail);
    if (renamed)
        discard(displaced);
    else
        RETURN_IF_FAILED(rename(displaced, to, IfExists::Fail));
    return renamed;
}

} // namespace

struct StagedCopy::State {
    QString from;
    QString to;
    QString temporary;
    IfExists ifExists = IfExists::Fail;
    /// The file's, while its last flush is still to come; none for a folder. Its writeback may hold it a while longer.
    std::shared_ptr<FileDescriptor> unflushed;
    /// Built with no name rather than under `temporary`, so that there is nothing to remove.
    bool isUnnamed = false;
    bool isFinished = false;
};

StagedCopy::StagedCopy(std::unique_ptr<State> state) : m_state(std::move(state)) {}
StagedCopy::StagedCopy(StagedCopy&&) noexcept = default;
StagedCopy& StagedCopy::operator=(StagedCopy&&) noexcept = default;

StagedCopy::~StagedCopy()
{
    if (m_state && !m_state->isFinished) {
        m_state->unflushed.reset();
        waitForWritebacks();
        if (!m_state->isUnnamed)
            discard(m_state->temporary);
    }
}

Result<> StagedCopy::finish()
{
    return finishFlushed(flushBytes());
}

Result<> StagedCopy::flushBytes()
{
    const State& state = *m_state;
    return state.unflushed ? flushFile(state.unflushed->get(), state.from) : Result<>();
}

Result<> StagedCopy::finishFlushed(Result<> flushed)
{
    State& state = *m_state;
    state.isFinished = true;
    Result<> outcome = std::move(flushed);
    if (outcome)
        outcome = state.isUnnamed ? nameUnnamed(*state.unflushed, state.to)
                                  : putInPlace(state.temporary, state.to, state.ifExists);
    state.unflushed.reset();
    if (!outcome) {
        waitForWritebacks();
        if (!state.isUnnamed)
            discard(state.temporary);
    }
    return outcome;
}

Result<StagedCopy> stage(const QString& from, const QString& to, const CopyOptions& options)
{
    const Result<std::optional<Attributes>> checked = checkDestination(from, to, options.ifExists);
    RETURN_IF_FAILED(checked);
    const std::optional<Attributes>& source = *checked;
    auto state = std::make_unique<StagedCopy::State>();
    state->from = from;
    state->to = to;
    state->temporary = options.stagingPath.isEmpty() ? temporarySibling(to) : options.stagingPath;
    state->ifExists = options.ifExists;
    // Only what an earlier try left: removing a name that is free still locks the folder against the copies beside.
    if (isOccupied(state->temporary))
        discard(state->temporary);
    StagedCopy staged(std::move(state));
    // What the check found of the source stands for another look at it.
    const qint64 total = !options.progress            ? 0
                         : !source                    ? totalSize(from)
                         : source->kind == Kind::File ? source->size
                                                      : 0;
    Copier copier(options, total);
    copier.deferFlush();
    RETURN_IF_FAILED(copier.copyItem(from, staged.m_state->temporary, Links::Follow,
                                     source ? &*source : nullptr)); // dropping it discards
    staged.m_state->unflushed = copier.unflushed();
    staged.m_state->isUnnamed = copier.isUnnamed();
    return Result<StagedCopy>(std::move(staged));
}

std::vector<Result<>> finishAll(std::span<StagedCopy> copies)
{
    std::vector<Result<>> flushed =
        flushAll(qsizetype(copies.size()), [&](qsizetype copy) { return copies[size_t(copy)].flushBytes(); });
    for (size_t copy = 0; copy < copies.size(); ++copy)
        flushed[copy] = copies[copy].finishFlushed(std::move(flushed[copy]));
    return flushed;
}

Result<> copy(const QString& from, const QString& to, const CopyOptions& options)
{
    Result<StagedCopy> staged = stage(from, to, options);
    RETURN_IF_FAILED(staged);
    return staged->finish();
}

Result<> move(const QString& from, const QString& to, const CopyOptions& options)
{
    if (options.ifExists == IfExists::Replace && exists(from))
        RETURN_IF_FAILED(checkDestination(from, to, options.ifExists));
    Result<> renamed = putInPlace(from, to, options.ifExists);
    if (renamed || renamed.error().code != EXDEV)
        return renamed;
    RETURN_IF_FAILED(copy(from, to, options));
    RETURN_IF_FAILED(flush(paths::parent(to))); // the new name must be on the disk before the only other copy goes
    return remove(from);
}

Result<> moveToTrash(const QString& path)
{
    QFile file(path);
    if (!file.moveToTrash())
        return Error{kPosixErrorDomain, EIO,
                     formatText("Could not move %@ to the trash: %@", path, file.errorString())};
    return {};
}

void readSoon(const QString& path, qint64 bytes)
{
    // The system reads no more than its read-ahead window (8 MB here) of what one call asks for, so a longer reach
    // is asked for a piece at a time; in pieces of the size in which it hands its own reads to the disk.
    constexpr qint64 kPiece = 2 * 1024 * 1024;
    const Result<FileDescriptor> file = FileDescriptor::open(path, O_RDONLY);
    if (!file)
        return;
    struct stat status {};
    const qint64 reach = ::fstat(file->get(), &status) == 0 ? std::min<qint64>(bytes, status.st_size) : bytes;
    for (qint64 offset = 0; offset < reach; offset += kPiece) {
        if (::posix_fadvise(file->get(), offset, std::min(kPiece, reach - offset), POSIX_FADV_WILLNEED) != 0)
            return;
    }
}

} // namespace files

/*
 * Wraps the system's file calls: paths are converted by `NativePath`, and failures come back as
 * described errors, or as false, zero or an empty value from calls that only ask a question.
 * Replacing a file is a chain: `write` fills a temporary sibling, has it flushed unless the caller
 * does that, renames it over the target and discards it if a step failed. `makeLink` replaces a
 * link the same way. State that outlives a call is the queue of `flushAll` and the observer of
 * `setAside`, which a mutex guards.
 */
#include "platform/Files.h"

#include "platform/DateNumber.h"
#include "platform/Dispatch.h"
#include "platform/FileDescriptor.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/NativePath.h"
#include "platform/Paths.h"

#include <condition_variable>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace files {

namespace {

qint64 nanoseconds(const statx_timestamp& time)
{
    return time.tv_sec * 1'000'000'000LL + time.tv_nsec;
}

// Drops whatever is below a millisecond: 1,999,999 nanoseconds give 1 millisecond. Two changes in
// quick succession can thus share a date, and only the nanosecond fields tell them apart.
QDateTime dateOf(qint64 nanoseconds)
{
    return QDateTime::fromMSecsSinceEpoch(nanoseconds / 1'000'000, Qt::UTC);
}

Kind kindOf(mode_t mode)
{
    return S_ISREG(mode) ? Kind::File : S_ISDIR(mode) ? Kind::Folder : S_ISLNK(mode) ? Kind::Link : Kind::Other;
}

bool hasKind(const QString& path, Kind kind, Links links)
{
    struct stat status {};
    const int flags = links == Links::Follow ? 0 : AT_SYMLINK_NOFOLLOW;
    // An item that is missing or can't be looked up matches no kind, so callers get false rather
    // than an error.
    return ::fstatat(AT_FDCWD, NativePath(path), &status, flags) == 0 && kindOf(status.st_mode) == kind;
}

qint64 sizeOfTree(const QString& path, Links links)
{
    const Result<Attributes> item = attributes(path, links);
    // Links, devices and items that can't be looked up count as 0, so the total covers only what
    // could be seen.
    if (!item || item->kind != Kind::Folder)
        return item && item->kind == Kind::File ? item->size : 0;
    qint64 total = 0;
    // Not following links here also keeps a link to a parent folder from sending the recursion
    // round in circles. A folder that can't be listed adds nothing.
    for (const QString& name : list(path).valueOr({}))
        total += sizeOfTree(paths::join(path, name), Links::DontFollow);
    return total;
}

// Errors name `finalPath`, the file that the caller asked for, rather than the temporary one.
// `O_EXCL` makes the call fail on a name already in use instead of writing into that item.
Result<> writeNewFile(const QString& path, const QByteArray& bytes, int mode, const QString& finalPath,
                      Durability durability)
{
    const Result<FileDescriptor> file = FileDescriptor::open(path, O_WRONLY | O_CREAT | O_EXCL, mode);
    if (!file)
        return Error::posix(file.error().code, "Could not write " + finalPath);
    if (!file->writeAll(bytes))
        return Error::posix(errno, "Could not write " + finalPath);
    if (durability == Durability::FlushedByCaller) {
        // The caller's flush then finds the bytes written, and waits only for its commit.
        ::sync_file_range(file->get(), 0, 0, SYNC_FILE_RANGE_WRITE);
        return {};
    }
    if (::fsync(file->get()) != 0 && errno != EINVAL)
        return Error::posix(errno, "Could not write " + finalPath);
    return {};
}

} // namespace

Error Lookup::error() const
{
    return Error::posix(m_errorNumber, "Could not read " + m_path);
}

Lookup::operator Result<Attributes>() const
{
    if (!ok())
        return error();
    return m_found;
}

namespace {

Lookup attributesAt(int folder, const char* name, const QString& path, Links links)
{
    struct statx status {};
    const int flags = links == Links::Follow ? 0 : AT_SYMLINK_NOFOLLOW;
    // `Lookup` takes error number 0 for success, so a failure that left `errno` at 0 is stored as
    // `EIO`.
    if (::statx(folder, name, flags, STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return {errno != 0 ? errno : EIO, path};
    const qint64 modified = nanoseconds(status.stx_mtime);
    // The mask says whether the file system supplied a birth time. Without one `birthNanoseconds`
    // stays 0, while `created` falls back to the modification time.
    const qint64 birth = status.stx_mask & STATX_BTIME ? nanoseconds(status.stx_btime) : 0;
    return Attributes{.kind = kindOf(status.stx_mode),
                      .size = static_cast<qint64>(status.stx_size),
                      .modified = dateOf(modified),
                      .created = dateOf(birth != 0 ? birth : modified),
                      .device = makedev(status.stx_dev_major, status.stx_dev_minor),
                      .fileNumber = status.stx_ino,
                      .birthNanoseconds = birth,
                      .modifiedNanoseconds = modified};
}

} // namespace

Lookup attributes(const QString& path, Links links)
{
    return attributesAt(AT_FDCWD, NativePath(path), path, links);
}

Lookup attributesIn(int folder, const QString& name, const QString& path, Links links)
{
    // The name is looked up from `folder`; an absolute one would make the system ignore that
    // descriptor.
    return attributesAt(folder, NativePath(name), path, links);
}

bool exists(const QString& path)
{
    return ::access(NativePath(path), F_OK) == 0;
}

bool isOccupied(const QString& path)
{
    struct stat status {};
    return ::lstat(NativePath(path), &status) == 0;
}

bool isFile(const QString& path)
{
    return hasKind(path, Kind::File, Links::Follow);
}

bool isFolder(const QString& path)
{
    return hasKind(path, Kind::Folder, Links::Follow);
}

bool isLink(const QString& path)
{
    return hasKind(path, Kind::Link, Links::DontFollow);
}

bool isPackage(const QString& path)
{
    static const QStringList extensions = {"app",     "band",          "bundle", "fcarch", "fcpbundle",
                                           "fcpxmld", "imovielibrary", "key",    "logicx", "numbers",
                                           "pages",   "photoslibrary", "rtfd",   "trovane"};
    // The extension is compared first, so a name without a listed one costs no file system call.
    return extensions.contains(paths::extension(path), Qt::CaseInsensitive) && isFolder(path);
}

bool isSameFile(const QString& first, const QString& second)
{
    // Lookups, not results: a missing item needs no description.
    const Lookup one = attributes(first);
    const Lookup other = attributes(second);
    // File numbers are unique only within one device, so both have to match. Two missing items are
    // not the same file.
    return one && other && one->device == other->device && one->fileNumber == other->fileNumber;
}

Result<QString> resolved(const QString& path)
{
    char buffer[PATH_MAX];
    if (!::realpath(NativePath(path), buffer))
        return Error::posix(errno, "Could not find " + path);
    return NativePath::decode(buffer);
}

Result<QString> linkTarget(const QString& path)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(NativePath(path), buffer, sizeof buffer);
    if (length < 0)
        return Error::posix(errno, "Could not read the link " + path);
    // `readlink` adds no terminating zero, so the length it gave must go along.
    return NativePath::decode(QByteArrayView(buffer, length));
}

Result<QStringList> list(const QString& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(::opendir(NativePath(folder)), ::closedir);
    if (!directory)
        return Error::posix(errno, "Could not list " + folder);
    QStringList names;
    for (;;) {
        // `readdir` gives null both at the end and on failure. Only `errno` tells the two apart,
        // and it is left unchanged at the end, so it must be cleared before each call.
        errno = 0;
        const dirent* entry = ::readdir(directory.get());
        if (!entry && errno != 0)
            return Error::posix(errno, "Could not list " + folder);
        if (!entry)
            break;
        // `remove` and `sizeOfTree` descend into each name listed; "." and ".." would lead them
        // back to the same folder or out of it.
        if (const std::string_view name = entry->d_name; name != "." && name != "..")
            names.append(NativePath::decode(entry->d_name));
    }
    names.sort();
    return names;
}

qint64 totalSize(const QString& path)
{
    return sizeOfTree(path, Links::Follow);
}

Result<QByteArray> read(const QString& path)
{
    if (path.startsWith(":/")) {
        QFile resource(path);
        if (!resource.open(QIODevice::ReadOnly))
            return Error::posix(ENOENT, "Could not open " + path);
        return resource.readAll();
    }
    const Result<FileDescriptor> file = FileDescriptor::open(path, O_RDONLY);
    RETURN_IF_FAILED(file);
    QByteArray bytes;
    for (char buffer[64 * 1024];;) {
        const ssize_t count = TEMP_FAILURE_RETRY(::read(file->get(), buffer, sizeof buffer));
        if (count < 0)
            return Error::posix(errno, "Could not read " + path);
        // Reads until nothing comes rather than by the reported size, which is 0 for files such as
        // those in /proc.
        if (count == 0)
            return bytes;
        bytes.append(buffer, count);
    }
}

bool openForReading(QFile& file, const QString& path)
{
    if (path.startsWith(":/")) {
        file.setFileName(path);
        return file.open(QIODevice::ReadOnly);
    }
    Result<FileDescriptor> opened = FileDescriptor::open(path, O_RDONLY);
    if (!opened || !file.open(opened->get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return false;
    // On success `file` closes the descriptor, so it is given up here lest it be closed twice. On
    // failure `opened` still owns it.
    opened->release();
    return true;
}

Result<> write(const QString& path, const QByteArray& bytes, Access access, Durability durability)
{
    const QString temporary = temporarySibling(path);
    // The file gets the mode given here, less the process's umask; that of the file it replaces is
    // not carried over. Because a rename acts on the name, a link at `path` is itself replaced,
    // not its target.
    Result<> outcome = writeNewFile(temporary, bytes, access == Access::OwnerOnly ? 0600 : 0666, path, durability);
    if (outcome)
        outcome = rename(temporary, path, IfExists::Replace);
    if (!outcome)
        discard(temporary);
    return outcome;
}

Result<> flush(const QString& path)
{
    const Result<FileDescriptor> item = FileDescriptor::open(path, O_RDONLY);
    RETURN_IF_FAILED(item);
    if (::fsync(item->get()) != 0 && errno != EINVAL) // some network file systems can't flush at all
        return Error::posix(errno, "Could not write " + path);
    return {};
}

std::vector<Result<>> flushAll(const QStringList& paths)
{
    return flushAll(paths.size(), [&](qsizetype item) { return flush(paths[item]); });
}

std::vector<Result<>> flushAll(qsizetype count, const std::function<Result<>(qsizetype item)>& flush)
{
    if (count == 1)
        return {flush(0)};
    // Enough to share each flush of the disk's cache among many; each one mostly waits.
    constexpr int kFlushesAtOnce = 8;
    static dispatch::Queue* const flushes = new dispatch::Queue(kFlushesAtOnce); // as the pool, never destroyed
    std::vector<Result<>> outcomes(static_cast<size_t>(count));
    std::mutex mutex;
    std::condition_variable ended;
    qsizetype left = count;
    for (qsizetype item = 0; item < count; ++item) {
        // The task refers to this call's local variables, so the function must not return before
        // `left` is 0. With a `count` of 0 nothing is posted and the wait ends at once.
        flushes->post([&, item] {
            Result<> outcome = flush(item);
            // Taken only after the flush, or the flushes would run one by one. The notification
            // stays under the lock: otherwise the waiting thread could return and destroy `ended`
            // while it is still being used.
            const std::scoped_lock lock(mutex);
            outcomes[size_t(item)] = std::move(outcome);
            if (--left == 0)
                ended.notify_one();
        });
    }
    std::unique_lock lock(mutex);
    ended.wait(lock, [&] { return left == 0; });
    return outcomes;
}

Result<> makeFolder(const QString& path)
{
    if (isFolder(path))
        return {};
    // The recursion climbs until it meets a folder that exists, or a path whose parent is empty or
    // the path itself.
    if (const QString parent = paths::parent(path); !parent.isEmpty() && parent != path)
        RETURN_IF_FAILED(makeFolder(parent));
    if (::mkdir(NativePath(path), 0777) == 0)
        return {};
    // Kept because `isFolder` may change `errno`. Another process may have made the folder since
    // the first check; `mkdir` then fails, yet the folder is there and the call succeeds.
    const int reason = errno;
    return isFolder(path) ? Result<>() : Error::posix(reason, "Could not make the folder " + path);
}

Result<> remove(const QString& path)
{
    // With a trailing slash the system would follow a link to a folder.
    if (path.size() > 1 && path.endsWith('/'))
        return remove(path.chopped(1));
    const bool isRealFolder = hasKind(path, Kind::Folder, Links::DontFollow);
    if (isRealFolder) {
        const Result<QStringList> names = list(path);
        RETURN_IF_FAILED(names);
        // The system removes only empty folders, so the contents go first. The first failure ends
        // the work and leaves the remaining items in place.
        for (const QString& name : *names)
            RETURN_IF_FAILED(remove(paths::join(path, name)));
    }
    if (::unlinkat(AT_FDCWD, NativePath(path), isRealFolder ? AT_REMOVEDIR : 0) != 0 && errno != ENOENT)
        return Error::posix(errno, "Could not remove " + path);
    return {};
}

void discard(const QString& path)
{
    if (const Result<> removed = remove(path); !removed && !removed.error().isNotFound())
        logLine("%@", removed.error());
}

Result<> rename(const QString& from, const QString& to, IfExists ifExists)
{
    const NativePath source(from);
    const NativePath target(to);
    int status = ::renameat2(AT_FDCWD, source, AT_FDCWD, target, ifExists == IfExists::Fail ? RENAME_NOREPLACE : 0);
    if (status != 0 && errno == EINVAL && ifExists == IfExists::Fail) { // network file systems lack the flag
        // Sets the error that the missing flag would have given, so that both ways share the
        // report below. A link whose target is gone counts as taken too.
        if (isOccupied(to))
            errno = EEXIST;
        else
            status = ::rename(source, target);
    }
    if (status == 0)
        return {};
    // Saved first, since building the message may change `errno`.
    const int reason = errno;
    return Error::posix(reason, formatText("Could not move %@ to %@", from, to));
}

Result<> makeLink(const QString& linkPath, const QString& target)
{
    // `symlink` never replaces anything. An old link is therefore swapped by making the new one
    // beside it and renaming; at any other existing item the direct call fails.
    const bool replacesLink = isLink(linkPath);
    const QString madePath = replacesLink ? temporarySibling(linkPath) : linkPath;
    if (::symlink(NativePath(target), NativePath(madePath)) != 0)
        return Error::posix(errno, "Could not make the link " + linkPath);
    if (!replacesLink)
        return {};
    Result<> renamed = rename(madePath, linkPath, IfExists::Replace);
    if (!renamed)
        discard(madePath);
    return renamed;
}

namespace {

struct SetAsideObserver {
    std::mutex mutex;
    std::function<void(const QString&)> observer;
};

SetAsideObserver& setAsideObserver()
{
    // Made at the first call, so it is ready even for code that runs while other static objects
    // are being set up.
    static SetAsideObserver shared;
    return shared;
}

} // namespace

Result<QString> setAside(const QString& path)
{
    const QString newPath = freePath(formatText("%@.damaged-%d", path, datenumber::now()));
    // Should the name be taken after `freePath` looked, this fails rather than overwriting an
    // earlier kept file.
    RETURN_IF_FAILED(rename(path, newPath, IfExists::Fail));
    SetAsideObserver& shared = setAsideObserver();
    // The observer runs with the mutex held. `whenSetAside` thus waits for a running one to end
    // before replacing it, and an observer must call neither that function nor `setAside`, or it
    // would wait for itself.
    const std::scoped_lock lock(shared.mutex);
    if (shared.observer)
        shared.observer(newPath);
    return newPath;
}

void whenSetAside(std::function<void(const QString& keptPath)> observer)
{
    SetAsideObserver& shared = setAsideObserver();
    const std::scoped_lock lock(shared.mutex);
    shared.observer = std::move(observer);
}

QString temporarySibling(const QString& path)
{
    // The folder is not searched for this name; `writeNewFile` and `symlink` fail if it is taken
    // after all. It uses 9 + 13 characters and at most 32 of the extension, so a long original
    // name can't make it too long.
    const QString name = ".partial-" + newUUID().left(13);
    return paths::join(paths::parent(path), paths::appendExtension(name, paths::extension(path).left(32)));
}

QString freePath(const QString& path, const std::function<bool(const QString&)>& isTaken)
{
    // The numbered names of "notes" end in a full stop, "notes 1.", as the names that imports have always stored do;
    // those of "notes." don't get a second one.
    const QString stem = path.endsWith(u'.') ? path.chopped(1) : paths::withoutExtension(path);
    const QString extension = paths::extension(path);
    QString candidate = path;
    // With "a.txt" and "a 1.txt" taken the result is "a 2.txt". Nothing reserves the name, so a
    // caller should claim it with a call that fails if it exists, as `setAside` does.
    for (int number = 1; isOccupied(candidate) || (isTaken && isTaken(candidate)); ++number)
        candidate = stem + u' ' + QString::number(number) + u'.' + extension;
    return candidate;
}

} // namespace files

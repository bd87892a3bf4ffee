/*
 * Opens, locks, writes and watches through Linux descriptors, each closed by the object that holds
 * it. The opening and locking calls give an error on failure, while the watch comes back invalid.
 * A lock is the returned descriptor itself, so the caller must keep it for as long as its turn
 * should last.
 */
#include "platform/FileDescriptor.h"

#include "platform/NativePath.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

Result<FileDescriptor> openLocked(const QString& path, int operation)
{
    Result<FileDescriptor> file = FileDescriptor::open(path, O_RDWR | O_CREAT, 0600);
    RETURN_IF_FAILED(file);
    // The lock belongs to this one opening of the file, so two calls within the same process shut
    // each other out too.
    if (TEMP_FAILURE_RETRY(::flock(file->get(), operation)) != 0)
        return Error::posix(errno, "Could not lock " + path);
    return file;
}

} // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept
{
    // Assigning an object to itself must not close the descriptor that it should keep.
    if (this != &other) {
        close();
        m_descriptor = other.release();
    }
    return *this;
}

Result<FileDescriptor> FileDescriptor::open(const QString& path, int flags, int mode)
{
    const int descriptor = TEMP_FAILURE_RETRY(::open(NativePath(path), flags | O_CLOEXEC, mode));
    if (descriptor < 0)
        return Error::posix(errno, "Could not open " + path);
    return FileDescriptor(descriptor);
}

Result<FileDescriptor> FileDescriptor::lock(const QString& path)
{
    return openLocked(path, LOCK_EX);
}

Result<FileDescriptor> FileDescriptor::tryLock(const QString& path)
{
    return openLocked(path, LOCK_EX | LOCK_NB);
}

Result<FileDescriptor> FileDescriptor::lockFolder(const QString& path)
{
    Result<FileDescriptor> folder = open(path, O_RDONLY | O_DIRECTORY);
    if (folder)
        TEMP_FAILURE_RETRY(::flock(folder->get(), LOCK_EX));
    return folder;
}

void FileDescriptor::close()
{
    if (m_descriptor >= 0)
        ::close(release());
}

bool FileDescriptor::writeAll(QByteArrayView bytes) const
{
    while (!bytes.isEmpty()) {
        const ssize_t written = TEMP_FAILURE_RETRY(::write(m_descriptor, bytes.data(), bytes.size()));
        if (written < 0)
            return false;
        // The system may take only part: when 4 of 10 bytes were written, the next round starts at
        // the fifth.
        bytes = bytes.sliced(written);
    }
    return true;
}

FileDescriptor FileDescriptor::watchForNewItems(const QString& folder)
{
    FileDescriptor watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    // An item renamed into the folder is not created there, hence `IN_MOVED_TO` beside
    // `IN_CREATE`.
    if (watch && ::inotify_add_watch(watch.get(), NativePath(folder), IN_CREATE | IN_MOVED_TO | IN_ONLYDIR) < 0)
        watch.close();
    return watch;
}

void FileDescriptor::drain() const
{
    alignas(inotify_event) char buffer[4096];
    // Ends when an empty descriptor answers with an error instead of waiting; a blocking one would
    // hang here.
    while (m_descriptor >= 0 && TEMP_FAILURE_RETRY(::read(m_descriptor, buffer, sizeof buffer)) > 0) {
    }
}

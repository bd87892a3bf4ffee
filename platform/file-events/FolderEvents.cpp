/*
 * Turns the kernel's inotify records into FolderEvents. watch() notes which folder each watch
 * number stands for; when records arrive, the notifier has takeEvents() look the numbers up, and
 * hands the result to the handler. The table is guarded because watch() may run on another thread.
 * The test for writers is separate and relies on file leases.
 */
#include "platform/file-events/FolderEvents.h"

#include "platform/NativePath.h"

#include <csignal>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace {

// Writing is reported when the file is closed, not at each write.
constexpr uint32_t kChanges = IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO;
constexpr uint32_t kLosses = IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

} // namespace

FolderEvents::FolderEvents(std::function<void(const QList<FolderEvent>&)> handler)
    : m_source(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), m_notifier(QSocketNotifier::Read)
{
    m_notifier.setSocket(m_source.get());
    m_notifier.setEnabled(true);
    QObject::connect(&m_notifier, &QSocketNotifier::activated,
                     [this, handler = std::move(handler)] { handler(takeEvents()); });
}

Result<> FolderEvents::watch(const QString& folder)
{
    // A folder that is already watched gives the same number again, so the insert below replaces
    // its path, as is needed after a rename. IN_ONLYDIR refuses anything but a folder.
    const int watch = ::inotify_add_watch(m_source.get(), NativePath(folder), kChanges | kLosses | IN_ONLYDIR);
    if (watch < 0 && errno == ENOSPC)
        return Error{kPosixErrorDomain, ENOSPC,
                     "The system's limit of watched folders (fs.inotify.max_user_watches) is reached."};
    if (watch < 0)
        return Error::posix(errno, "Could not watch " + folder);
    m_folders.with([&](QHash<int, QString>& folders) { folders.insert(watch, folder); });
    return {};
}

QList<FolderEvent> FolderEvents::takeEvents()
{
    alignas(inotify_event) char buffer[64 * 1024];
    // A failed read gives -1, so the loop doesn't run and the list is empty. Records that don't
    // fit stay queued, and the notifier fires again.
    const ssize_t size = ::read(m_source.get(), buffer, sizeof buffer);
    return m_folders.with([&](QHash<int, QString>& folders) {
        QList<FolderEvent> events;
        for (ssize_t offset = 0; offset < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
            // Records vary in length: 16 bytes, then the name padded with nulls. With "A.JPG"
            // padded to 16, the next one starts 32 bytes on.
            offset += static_cast<ssize_t>(sizeof *event + event->len);
            const QString name = event->len > 0 ? QString::fromUtf8(event->name) : QString();
            // An overflow belongs to no watch, so it is tested before the lookup. IN_IGNORED is
            // the last record of a watch, whose number is then forgotten.
            if (event->mask & IN_Q_OVERFLOW)
                events.append({FolderEvent::Kind::Overflow});
            else if (event->mask & IN_IGNORED)
                folders.remove(event->wd);
            else if (folders.contains(event->wd))
                events.append({event->mask & kLosses ? FolderEvent::Kind::Vanished : FolderEvent::Kind::Changed,
                               folders.value(event->wd), name});
        }
        return events;
    });
}

std::optional<bool> files::isOpenForWriting(const QString& path)
{
    // Non-blocking, so that opening a pipe, or a file under another's lease, doesn't wait.
    const Result<FileDescriptor> file = FileDescriptor::open(path, O_RDONLY | O_NONBLOCK);
    struct statfs volume {};
    if (!file || ::fstatfs(file->get(), &volume) != 0)
        return std::nullopt;
    for (const auto shared :
         std::initializer_list<unsigned>{NFS_SUPER_MAGIC, CIFS_SUPER_MAGIC, SMB2_SUPER_MAGIC, FUSE_SUPER_MAGIC}) {
        // Compared as unsigned because f_type may be signed, and some of these numbers use the top
        // bit of 32.
        if (static_cast<unsigned>(volume.f_type) == shared)
            return std::nullopt;
    }
    // The kernel grants a read lease only while there is no writer. One that comes in the moment for which we hold it
    // is announced by a signal, so choose one that is ignored.
    ::fcntl(file->get(), F_SETSIG, SIGURG);
    if (::fcntl(file->get(), F_SETLEASE, F_RDLCK) == 0)
        return false;
    // EAGAIN means that a writer stood in the way; any other error leaves the question open.
    return errno == EAGAIN ? std::optional(true) : std::nullopt;
}

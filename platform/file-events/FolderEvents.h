#pragma once

#include "platform/FileDescriptor.h"
#include "platform/Guarded.h"

#include <QHash>
#include <QSocketNotifier>

/// Something that happened in a watched folder.
struct FolderEvent {
    enum class Kind {
        Changed,  ///< An item has appeared, or was written and closed.
        Vanished, ///< An item was removed or moved away; or the folder itself was, or its volume unmounted.
        Overflow  ///< Events were lost: look at everything again.
    };

    Kind kind = Kind::Changed;
    QString folder;
    QString name; ///< Of the item; empty when the event is about the folder itself.
};

/// Reports changes in folders. Watching is not recursive, and network volumes report only this computer's changes.
/// Made and destroyed on the main thread, where the handler runs.
class FolderEvents {
public:
    explicit FolderEvents(std::function<void(const QList<FolderEvent>&)> handler);

    /// Call it before listing the folder, so that no change falls between the two. Again after a rename. Any thread.
    Result<> watch(const QString& folder);

private:
    QList<FolderEvent> takeEvents();

    FileDescriptor m_source;
    QSocketNotifier m_notifier;
    Guarded<QHash<int, QString>> m_folders;
};

namespace files {

/// Whether some process has the file open for writing. Nothing when the system won't say: for another user's file,
/// or on a network volume.
std::optional<bool> isOpenForWriting(const QString& path);

} // namespace files

#pragma once

#include "platform/Notification.h"

namespace extension {

enum class CopyStatus { Ready, Started, Copying, Completed, Failed, Canceled };

/// One file or folder on its way into a live folder.
struct DXCopyItem {
    QString ID;
    QString liveFolderID;
    QString sourcePath;
    QString destinationPath;
    bool isFolder = false;
    bool replaces = false; ///< The user has agreed that it takes the place of what is there.
    CopyStatus copyStatus = CopyStatus::Ready;
    qint64 fileSize = 0;
    qint64 copySize = 0;
    QString errorMessage;

    bool isRunning() const { return copyStatus == CopyStatus::Started || copyStatus == CopyStatus::Copying; }
    bool isFinished() const { return copyStatus >= CopyStatus::Completed; }
    double fractionDone() const
    {
        return fileSize > 0 ? static_cast<double>(copySize) / static_cast<double>(fileSize) : 0;
    }
};

/// A copy has arrived in the live folder of this ID.
inline Notification<QString> NOTI_COPY_COMPLETED;

/// Copies into live folders, one at a time and in the background. What is at a destination stays until its replacement
/// is whole. The queue lasts as long as this object. Main thread.
class DXCopyManager : public QObject {
public:
    using QObject::QObject;

    ~DXCopyManager() override { stopService(); }

    /// Cancels every copy, and waits until the running one has cleaned up.
    void stopService();

    const QList<DXCopyItem>& items() const { return m_items; }
    void addCopyItem(DXCopyItem item);

    /// The destinations of the copies that are still to be made.
    QSet<QString> pendingDestinations() const;

    /// How far the running copy is; nothing when none is waiting or running.
    std::optional<double> progress() const;

    void cancelWithID(const QString& ID);
    void retry(const QString& ID);
    void removeCopyItem(const QString& ID);
    void removeFinishedItems();

    Notification<> changed;

private:
    void change(const QString& ID, const std::function<void(DXCopyItem&)>& edit);
    void doCopy();
    void copyEnded(const DXCopyItem& item, const Result<>& outcome);

    QList<DXCopyItem> m_items;
    QString m_theCopyID; ///< Empty between copies.
    CancelToken m_abort;
    dispatch::Queue m_copies;
};

} // namespace extension

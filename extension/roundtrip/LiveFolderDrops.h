#pragma once

#include "app/interchange/export/LiveFolderFCPXMLDrop.h"
#include "extension/roundtrip/DXCopyManager.h"
#include "platform/Clock.h"

namespace extension {

/// The copies that bring some files into a live folder.
struct CopyPlan {
    QList<DXCopyItem> copies; ///< `replaces` marks those whose destination is taken.

    /// Reads the disk. Missing files are passed over. Fails, in words for the user, when the folder has gone, and when
    /// a copy would go onto or into its own source. `queued` are the destinations of copies that are yet to be made.
    static Result<CopyPlan> make(const QStringList& sources, const client::DXLiveFolder& folder, QSet<QString> queued);
};

/// Brings what is dropped on a live folder into its folder on disk, and has the catalog scan it. Main thread.
class LiveFolderDrops : public QObject {
public:
    LiveFolderDrops(DXCopyManager& queue, QObject* parent);

    /// Takes files or FCPXML.
    void take(const QMimeData& data, const client::LiveFolderPtr& folder);

private:
    void dragFilesWithPasteboard(const QStringList& paths, const client::LiveFolderPtr& folder);

    /// Of mere clips the media are copied, unless `optionPressed`. Any other document is saved in the folder.
    void dragFCPXXMLWithPasteboard(const QMimeData& data, const client::LiveFolderPtr& folder, bool optionPressed);
    void decide(const CopyPlan& plan);
    void copyCompletedNotification(const QString& liveFolderID);

    DXCopyManager& m_queue;
    interchange::LiveFolderFCPXMLDrop m_documents;
    Timer m_refreshTimer;
};

} // namespace extension

#pragma once

#include "app/sharing/frameio/DXFrameIOMonitorPopup.h"
#include "app/sharing/frameio/DXFrameIOUploader.h"

namespace sharing {

/// What stands behind the share menu: says what may go where, and sends it there. Main thread.
class DXSharingService : public QObject {
    Q_OBJECT
public:
    explicit DXSharingService(QObject* parent);

    DXFrameIOUploader& uploader() { return m_uploader; }
    DXFrameIOMonitorPopup& monitor() { return m_monitor; }

    // Any thread. Those that take assets read the disk.
    static bool canShareMail(const QStringList& paths);
    static bool canShareYoutube(const client::AssetPtr& asset);
    static bool canShareFrameio(const client::AssetList& assets);

    /// Files of the kinds that must not leave the catalog are left out, and the user is told.
    void shareMail(const QStringList& paths);
    void shareYoutube(const QString& path);

    /// Offers those of the assets whose preview movie exists.
    void shareFrameio(const client::AssetList& assets);

private:
    void showUploadPanel(const client::AssetList& assets, const QString& userName);

    DXFrameIOUploader m_uploader;
    DXFrameIOMonitorPopup m_monitor;
    dispatch::Queue m_submissions;
};

} // namespace sharing

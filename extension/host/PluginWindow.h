#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Notification.h"

class QMimeData;
class QWidget;

namespace extension {

// The downloads of previews. The navigation bar shows their progress, and the browser sends what has arrived.
inline Notification<> NOTI_DOWNLOAD_STARTED;
inline Notification<double> NOTI_DOWNLOADING;                   ///< How much of the current file is here, 0 to 1.
inline Notification<client::AssetList> NOTI_DOWNLOAD_COMPLETED; ///< The batch has ended: those that are to be sent.

/// The places in the extension's window that a feature can fill. Main thread.
///
/// The rest is reached as in the application: `appWindow()`, `DXAppData`, `DXSearchCache`, `content::selectedItems`,
/// `SidebarSelection` and the hooks of `SidebarHooks.h`.
class PluginWindow {
public:
    using ViewMaker = std::function<QWidget*()>;
    /// The data lasts only for the call.
    using DropHandler = std::function<void(const QMimeData& data, const client::LiveFolderPtr& folder)>;

    virtual ~PluginWindow() = default;

    /// An object that goes with the window: a parent for features, and a context for their observations.
    virtual QObject* owner() = 0;

    /// The view behind the drop zone button, which the window then owns.
    virtual void setDropZone(QWidget* view) = 0;

    /// The contents of the two popovers, made anew for each showing.
    virtual void setDownloadList(ViewMaker make) = 0;
    virtual void setCopyList(ViewMaker make) = 0;

    /// Takes files or FCPXML dropped on the results while a live folder is selected and the library takes new media.
    virtual void setDropHandler(DropHandler handler) = 0;

    /// Starts a service now. The window stops them when it is torn down, in the order in which they were added.
    virtual void addService(const std::function<void()>& start, std::function<void()> stop) = 0;

    /// Shows the copies' progress in place of the copy list button, or hides it. Does nothing while the drop zone is
    /// on.
    virtual void showCopyProgress(bool show) = 0;
    /// Shows it with this value, from 0 to 1.
    virtual void updateCopyProgress(double fraction) = 0;
};

} // namespace extension

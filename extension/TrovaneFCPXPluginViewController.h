/*
 * Declares the widget that holds the extension's views and is at the same time the PluginWindow
 * into which other code plugs its parts. The parts arrive after construction, so the drop zone and
 * the list makers start out empty, and the code that uses them checks for that. Raw pointers
 * suffice for widgets in its layouts, since Qt deletes them with their parent.
 */
#pragma once

#include "extension/host/PluginWindow.h"
#include "platform/Clock.h"

#include <QPointer>
#include <QWidget>

class DXSlatePopover;
class NetworkLogin;
class QStackedWidget;

namespace extension {

class DXLibraryListViewController;
class MainViewController;
class NavigationBar;
class NoLibraryViewController;
class SlidingPane;

/// All that the extension shows: the navigation bar over the browser, the no-library view or the drop zone.
class TrovaneFCPXPluginViewController : public QWidget, public PluginWindow {
public:
    TrovaneFCPXPluginViewController();
    ~TrovaneFCPXPluginViewController() override;

    void showSidebar(bool show);
    bool isSidebarShow() const;
    MainViewController& mainViewController() const { return *m_browser; }

    QObject* owner() override { return this; }
    void setDropZone(QWidget* view) override;
    void setDownloadList(ViewMaker make) override { m_downloadList.make = std::move(make); }
    void setCopyList(ViewMaker make) override { m_copyList.make = std::move(make); }
    void setDropHandler(DropHandler handler) override;
    void addService(const std::function<void()>& start, std::function<void()> stop) override;
    void showCopyProgress(bool show) override;
    void updateCopyProgress(double fraction) override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    // A list is built anew for each opening, so only its maker is kept, with a pointer that clears
    // itself when the popover goes.
    struct List {
        ViewMaker make;
        QPointer<DXSlatePopover> popover;
    };

    void connectButtons();
    void observeLibraries();
    void observeDownloads();
    void showLibraryState();
    void dropZoneAction(bool on);
    void toggleList(List& list, QWidget* button);

    NavigationBar* m_navigationBar;
    MainViewController* m_browser;
    NoLibraryViewController* m_noLibraryView;
    QWidget* m_dropZone = nullptr;
    // Must be declared before m_slidingPane, which is constructed around it: members are
    // initialised in this order.
    QStackedWidget* m_contentView;
    SlidingPane* m_slidingPane;
    QWidget* m_layoutView;
    QWidget* m_emptyView;
    DXLibraryListViewController* m_libraryList;
    NetworkLogin* m_login;
    List m_downloadList;
    List m_copyList;
    Timer m_downloadProgressTimer;
    // Filled by addService, one entry for each service, and run by the destructor.
    QList<std::function<void()>> m_serviceStops;
};

} // namespace extension

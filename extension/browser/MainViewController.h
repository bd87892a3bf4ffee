#pragma once

#include "app/Utils/Notifications.h"
#include "extension/host/PluginWindow.h"

#include <QWidget>

class ItemViewController;
class OnlineCheck;
class QStackedWidget;
class SegmentedControl;
struct ViewOptions;

namespace extension {

class DXPlayViewController;

/// The asset browser: the search bar, the players over the grid or the hybrid rows, and the status bar.
class MainViewController : public QWidget {
    Q_OBJECT

public:
    MainViewController();

    /// The grid or the hybrid rows, whichever is showing.
    ItemViewController& resultViewController() const;

    void setDropHandler(PluginWindow::DropHandler handler) { m_dropHandler = std::move(handler); }

signals:
    /// The user has turned to the browser, so the sidebar should make way.
    void activated();

protected:
    bool eventFilter(QObject*, QEvent* event) override;

private:
    ViewOptions viewOptions();
    void setupResultViews();
    QWidget* makeStatusBar();
    void observeSearch();
    void changeResultView(int mode);
    void showResult(const SearchResultPtr& result);
    void checkAssetsOnline();
    void loadMore();
    void showOverlay(QWidget* overlay);

    QWidget* m_resultArea;
    QStackedWidget* m_resultViews;
    QList<ItemViewController*> m_views; ///< By the number under which the preferences store each.
    DXPlayViewController* m_playView;
    SegmentedControl* m_viewModes;
    QWidget* m_zoom;
    OnlineCheck* m_onlineCheck;
    PluginWindow::DropHandler m_dropHandler;
};

} // namespace extension

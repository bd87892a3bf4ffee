#pragma once

#include "app/Utils/Preferences.h"
#include "app/browser/search/DXAssetViewController.h"

#include <map>

class BrowserBars;
class OnlineCheck;
class QStackedWidget;

/// The content area: the result view of the current mode between its two bars, and the inspector beside them.
///
/// It knows the views only by their contract. Each feature hands its own over, and the area then owns it:
///
///     app.find<DXContentViewController>()->setResultView(ContentViewType::Play, new DXPlayViewController);
class DXContentViewController : public QWidget {
    Q_OBJECT
public:
    DXContentViewController();

    void setResultView(ContentViewType type, DXAssetViewController* view);
    DXAssetViewController* resultView(ContentViewType type) const; ///< Null when none was handed over.

    /// What stands in for an empty page. `setNoItemsType` is called each time that it is shown.
    void setPlaceholder(QWidget* view, std::function<void(NoItemsType)> setNoItemsType);

    /// Fills the pane at the right, which appears with it.
    void setInspector(QWidget* inspector);

    ContentViewType viewType() const { return m_viewType; }

    /// Shows the view of that type or, when there is nothing to list, the placeholder.
    void showViewWithType(ContentViewType type);

    ThumbnailItemList selectedItems() const;

    bool showRightSidebar() const;
    void setShowRightSidebar(bool show);

private:
    void provideActions();
    void bindCommands();
    void setupNotifications();

    void chooseViewType(ContentViewType type);
    std::optional<NoItemsType> reasonForPlaceholder() const;
    DXAssetViewController* currentResultView() const;
    void makeCurrent(QWidget* view);
    void moveSelection(int step);
    void setMapMode(bool on);
    void preview();
    bool showContextMenu(const QPoint& globalPosition);

    void libraryClosed();
    void showResult(const SearchResultPtr& result);
    void showNotifiedAsset(const DXSearchResult& result);
    void displayTotalSearchCount();

    BrowserBars* m_bars;
    QStackedWidget* m_stack;
    QWidget* m_blank;
    QWidget* m_inspectorPane;
    OnlineCheck* m_onlineCheck;
    std::map<ContentViewType, DXAssetViewController*> m_views;
    QWidget* m_placeholder = nullptr;
    std::function<void(NoItemsType)> m_setNoItemsType;
    ContentViewType m_viewType = ContentViewType::Thumbnail;
    ContentViewType m_backContentViewType = ContentViewType::Thumbnail;
    bool m_isPreviewing = false; ///< The play view was reached by Preview, so Back leads out of it.
    bool m_isConnected = false;
    bool m_mapMode = false;
};

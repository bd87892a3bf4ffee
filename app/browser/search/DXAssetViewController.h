#pragma once

#include "app/Utils/Notifications.h"

#include <QWidget>

/// A way of showing the result page: the grid, the list, the hybrid rows, the play view or the map.
///
/// The content area hands every view each new page. The views follow the NOTI_SEARCH_ITEM… notifications themselves,
/// post NOTI_SEARCH_ITEM_SELECTION_CHANGED when the user selects, and make their item view their focus proxy. For a
/// right click, a double click and the like they call `ContentActions.h`.
class DXAssetViewController : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    /// In the order shown.
    virtual ThumbnailItemList selectedItems() const = 0;

    /// Shows a page, which is never null. Without items the view shows `emptyMessage`.
    virtual void setSearchResult(const SearchResultPtr& result) = 0;

    /// Empties the view.
    virtual void initItems() = 0;

    /// The selected positions, in the order shown.
    virtual QList<int> selectedRows() const = 0;

    /// Makes that position the only selected one, scrolls to it and announces it.
    virtual void selectRow(int row) = 0;

    /// It is put into the content area, or stays there for a new page; and another view has taken its place.
    virtual void didBecomeCurrent() {}
    virtual void didResignCurrent() {}

    /// What an empty view says: why the search failed, else that nothing was found. The page may be null.
    static QString emptyMessage(const SearchResultPtr& result);
};

/// Why the content area has nothing to show.
enum class NoItemsType { NoLibrary, NoProject, NoItems };

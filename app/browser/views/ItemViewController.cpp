/*
 * Keeps an item view in step with the result page and with a selection shared between views. New
 * pages and changes to the page reach the model through `reload`, which holds on to the selection
 * and the scroll position. What the user selects is posted as a notification that the other views
 * follow, while selections made in code go through `selectQuietly` and are announced separately,
 * if at all. `setUp` has to run before the other methods, which use the view and the model without
 * checking them.
 */
#include "app/browser/views/ItemViewController.h"

#include "app/browser/search/DXDragDropView.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/browser/views/AssetDelegate.h"
#include "app/browser/views/AssetItemModel.h"
#include "app/browser/views/DragAndDrop.h"
#include "app/browser/views/ItemViewInput.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/EmptyStateView.h"
#include "controls/Look.h"
#include "platform/Texts.h"

#include <numeric>

ItemViewController::ItemViewController(ViewOptions options, QWidget* parent)
    : DXAssetViewController(parent), m_options(std::move(options))
{}

void ItemViewController::setUp(QAbstractItemView* view, AssetItemModel* model, AssetDelegate* delegate)
{
    m_view = view;
    m_model = model;
    model->setNamesAreEditable(m_options.namesAreEditable);
    // The visible region of a hidden view is empty, so none of its rows counts as shown.
    model->setRowIsShown([view](int row) {
        return view->viewport()->visibleRegion().intersects(view->visualRect(view->model()->index(row, 0)));
    });
    view->setModel(model);
    view->setItemDelegate(delegate);
    view->setDragDropMode(QAbstractItemView::DragOnly);
    view->setAccessibleName(LocalizedString("views.assets"));
    QPalette colors = view->palette();
    colors.setColor(QPalette::Base, look::colors().content);
    view->setPalette(colors);
    setFocusProxy(view);

    m_message = new EmptyStateView;
    // The message lies over the view in the same grid cell, so clicks have to pass through it.
    m_message->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* dropTarget = new DXDragDropView;
    dropTarget->setShouldDragDrop(views::acceptsDrop);
    connect(dropTarget, &DXDragDropView::dragDroped, this, [this](const QMimeData* data) { takeDrop(*data); });

    auto* layers = new QGridLayout(dropTarget);
    layers->setContentsMargins({});
    layers->addWidget(view, 0, 0);
    layers->addWidget(m_message, 0, 0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(dropTarget);

    connect(new ItemViewInput(*view, *model, m_options), &ItemViewInput::loadMoreRequested, this,
            &ItemViewController::loadMore);
    // Connected after `setModel`, which gives the view a new selection model; an earlier
    // connection would stay with the old one.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_isSyncSelection)
            announceSelection();
    });
    setupNotifications();
    initItems();
}

void ItemViewController::setupNotifications()
{
    const auto added = [this](const ThumbnailItemList& items) { itemsAdded(items); };
    NOTI_SEARCH_ITEMS_ADDED.observe(this, added);
    NOTI_SEARCH_ITEMS_DUPLICATED.observe(this, added);
    NOTI_SEARCH_ITEMS_UPDATED.observe(this, [this] { itemsUpdated(); });
    NOTI_SEARCH_ITEMS_DELETED.observe(this, [this] { takeCurrentPage(); });
    NOTI_SEARCH_ITEMS_XMP_META_SAVED.observe(this, [this] { reload(); });
    NOTI_SEARCH_ITEMS_SORTED.observe(this, [this](const SearchResultPtr& result) {
        if (!result)
            return;
        // With nothing selected, `reload` has nothing to restore, so a selection doesn't survive
        // sorting. The handler in `setUp` announces the clearing to the other views.
        m_view->clearSelection();
        setSearchResult(result);
    });
    NOTI_SEARCH_ITEMS_WORKING_STATUS_CHANGED.observe(
        this, [this](const ThumbnailItemList& items) { m_model->refresh(items); });
    NOTI_SEARCH_ITEM_ONLINE_CHECKED.observe(this, [this](const ThumbnailItemPtr& item) {
        if (isVisible())
            m_model->refresh({item});
    });
    NOTI_SEARCH_ITEMS_ONLINE_CHECK_COMPLETED.observe(this, [this] { m_view->viewport()->update(); });
    NOTI_SEARCH_ITEM_SELECTION_CHANGED.observe(this, [this](const ItemSelection& change) { followSelection(change); });
}

void ItemViewController::setSearchResult(const SearchResultPtr& result)
{
    const bool appends = m_options.accumulatesPages && result->pageNumber() > 1;
    // A result with the same page number and the same first asset counts as a refresh and leaves
    // the scroll position alone. Going from page 2 to page 3 returns to the top.
    const bool startsAlike = m_page && m_page->pageNumber() == result->pageNumber() && !m_items.isEmpty() &&
                             result->indexOfAssetID(m_items.first()->asset()->id()) == 0;
    if (appends) {
        // Imports between two requests push assets from one page on to the next.
        m_items.removeIf(
            [&](const ThumbnailItemPtr& item) { return result->indexOfAssetID(item->asset()->id()) >= 0; });
        // If the list is A, B and an import pushes B on to the next page, that page brings B, C.
        // The old B was removed above, so the list becomes A, B, C without a duplicate.
        m_items += result->items();
    } else {
        m_items = result->items();
    }
    m_page = result;
    m_offersMore = m_options.accumulatesPages && result->pageNumber() < result->pageCount();
    // A failed search is a heading and a sentence: the sentence is too long to stand as a heading.
    if (result->error())
        m_message->setState("exclamation-triangle", LocalizedString("search.failed"), emptyMessage(result));
    else
        m_message->setState("search", emptyMessage(result));
    reload();
    if (!appends && !startsAlike) {
        // The top comes first and the selection second, so a selection that survived decides where
        // the view ends up.
        m_view->scrollTo(m_model->index(0, 0));
        revealSelection();
    }
    if (m_options.announcesKeptSelection && m_view->selectionModel()->hasSelection())
        announceSoon();
    // Comes after the scrolling, which decides the rows that are on screen.
    loadShownThumbnails();
}

void ItemViewController::initItems()
{
    displayMessageWithString(emptyMessage(nullptr));
}

void ItemViewController::displayMessageWithString(const QString& message)
{
    // Without a page `takeCurrentPage` does nothing, so later notifications can't bring the old
    // items back.
    m_page.reset();
    m_items.clear();
    m_offersMore = false;
    m_message->setState("search", message);
    reload();
}

void ItemViewController::reload()
{
    keepingSelection([this] { m_model->setItems(arranged(m_items), m_offersMore); });
    m_message->setVisible(m_items.isEmpty());
}

// Remembers items rather than rows, because the change may move them: if the item in row 0 goes, a
// selection in rows 2 and 5 is restored in rows 1 and 4. Selected items that are gone drop out,
// and the smaller selection is then announced.
void ItemViewController::keepingSelection(const std::function<void()>& change)
{
    const ThumbnailItemList selected = selectedItems();
    const ThumbnailItemPtr current = m_model->itemAt(m_view->currentIndex().row());
    const QPoint scrolled(m_view->horizontalScrollBar()->value(), m_view->verticalScrollBar()->value());
    const ThumbnailItemList before = m_model->items();

    change();
    // The selection is compared too, since a model reset can clear it even when the items are the
    // same.
    if (m_model->items() == before && selectedItems() == selected)
        return;

    // The layout is done now because the scroll bars get their ranges from it; with outdated
    // ranges they could clamp the values restored below.
    m_view->doItemsLayout();
    // Has to precede `selectQuietly`, which moves the current index to the first selected row
    // unless it already lies in one.
    if (const int row = m_model->rowOf(current); row >= 0)
        m_view->selectionModel()->setCurrentIndex(m_model->index(row, 0), QItemSelectionModel::NoUpdate);
    selectQuietly(m_model->rowsOf(selected));
    m_view->horizontalScrollBar()->setValue(scrolled.x());
    m_view->verticalScrollBar()->setValue(scrolled.y());
    if (selectedItems() != selected)
        announceSoon();
}

void ItemViewController::loadShownThumbnails()
{
    if (!showsThumbnails() || !m_view->isVisible())
        return;
    // The rows on screen follow one another, in every view.
    const QRect screen = m_view->viewport()->rect();
    QList<int> rows;
    for (int row = 0; row < m_model->items().size(); ++row) {
        if (screen.intersects(m_view->visualRect(m_model->index(row, 0))))
            rows << row;
        else if (!rows.isEmpty())
            break;
    }
    m_model->loadThumbnails(rows);
}

void ItemViewController::takeCurrentPage()
{
    if (!m_page)
        return;
    m_items = m_page->items();
    m_offersMore = false;
    reload();
}

void ItemViewController::itemsUpdated()
{
    // A list joined from several pages is shown again as it is; `takeCurrentPage` would replace it
    // with the newest page alone.
    if (m_options.accumulatesPages)
        return reload();
    QList<int> rows = selectedRows();
    takeCurrentPage();
    // When the update took the selected assets off the page, those that moved up take their place.
    if (m_view->selectionModel()->hasSelection())
        return;
    // Rows beyond the new end are dropped: if rows 3 and 4 were selected and four items remain,
    // only row 3 is selected.
    rows.removeIf([this](int row) { return !m_model->itemAt(row); });
    selectQuietly(rows);
}

void ItemViewController::itemsAdded(const ThumbnailItemList& items)
{
    // The page is taken over first, because the model has no rows for new items until then.
    takeCurrentPage();
    selectQuietly(m_model->rowsOf(items));
    revealSelection();
    announceSoon();
}

// Cuts each range to the rows that hold items: with 10 items, a range from 0 to 10 yields 0 to 9.
// The result ascends without duplicates, which `itemsAt` and `selectQuietly` rely on.
QList<int> ItemViewController::selectedRows() const
{
    const QItemSelection selection = m_view->selectionModel()->selection();
    const int lastItem = int(m_model->items().size()) - 1;
    qsizetype count = 0;
    for (const QItemSelectionRange& range : selection)
        count += range.height();
    QList<int> rows;
    rows.reserve(std::min(count, m_model->items().size()));
    for (const QItemSelectionRange& range : selection) {
        if (const int first = range.top(), last = std::min(range.bottom(), lastItem); first >= 0 && first <= last) {
            const qsizetype at = rows.size();
            rows.resize(at + last - first + 1);
            std::iota(rows.begin() + at, rows.end(), first);
        }
    }
    // Ranges can come in any order, and several can cover one row through different columns, hence
    // the sorting and the removal of duplicates.
    if (!std::is_sorted(rows.begin(), rows.end()))
        std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

ThumbnailItemList ItemViewController::selectedItems() const
{
    return itemsAt(selectedRows());
}

// The test for a single run compares only the ends with the count, so the rows must ascend without
// duplicates: 4, 5, 6 passes because 6 - 4 + 1 is 3.
ThumbnailItemList ItemViewController::itemsAt(const QList<int>& rows) const
{
    // One run of rows, as after Select All, shares the model's list instead of copying each item.
    if (!rows.isEmpty() && rows.last() - rows.first() + 1 == rows.size())
        return m_model->items().mid(rows.first(), rows.size());
    ThumbnailItemList items;
    items.reserve(rows.size());
    for (const int row : rows)
        items << m_model->itemAt(row);
    return items;
}

void ItemViewController::selectRow(int row)
{
    if (!m_model->itemAt(row))
        return;
    selectQuietly({row});
    revealSelection();
    announceSelection();
}

void ItemViewController::selectQuietly(const QList<int>& rows)
{
    // Without columns, the last column below would be -1, which makes no valid index.
    if (m_model->columnCount() == 0)
        return;
    QItemSelection runs;
    // Joins neighbouring rows into one range each: 1, 2, 3, 7 becomes 1 to 3 and 7 to 7. Fewer
    // ranges make the selection cheaper to apply.
    for (qsizetype first = 0, last = 0; first < rows.size(); first = ++last) {
        while (last + 1 < rows.size() && rows[last + 1] <= rows[last] + 1)
            ++last;
        runs.select(m_model->index(rows[first], 0), m_model->index(rows[last], m_model->columnCount() - 1));
    }
    // Silences the `selectionChanged` handler for both the clearing and the selecting, and
    // restores the flag's former value on return.
    const QScopedValueRollback syncing(m_isSyncSelection, true);
    QItemSelectionModel& selection = *m_view->selectionModel();
    // Cleared first, because Qt compares every old run with every new one.
    selection.clearSelection();
    selection.select(runs, QItemSelectionModel::Select);
    // The binary search needs ascending rows. `NoUpdate` moves the current index without touching
    // the selection just made.
    if (!rows.isEmpty() && !std::binary_search(rows.begin(), rows.end(), selection.currentIndex().row()))
        selection.setCurrentIndex(m_model->index(rows.first(), 0), QItemSelectionModel::NoUpdate);
}

void ItemViewController::revealSelection()
{
    // While the view is hidden, the scrolling is only noted; `showEvent` then calls this again,
    // which clears the note.
    m_revealsOnShow = !isVisible();
    if (const QList<int> rows = selectedRows(); isVisible() && !rows.isEmpty())
        m_view->scrollTo(m_model->index(rows.first(), 0));
}

void ItemViewController::showEvent(QShowEvent*)
{
    if (m_revealsOnShow)
        revealSelection();
}

void ItemViewController::announceSelection()
{
    m_owesAnnouncement = false;
    const QList<int> rows = selectedRows();
    ItemSelection selection{this, itemsAt(rows), rows};
    // Listeners get indexes in the page's own order. If page A, B, C is shown as C, B, A,
    // selecting row 0 announces index 2. When both orders agree, the rows already are the indexes.
    if (m_model->items() != m_items) {
        for (qsizetype at = 0; at < selection.items.size(); ++at)
            selection.indexes[at] = m_page->indexOfItem(selection.items.at(at));
        // From here on the indexes ascend, so an index need not belong to the item at the same
        // position in the list.
        std::sort(selection.indexes.begin(), selection.indexes.end());
    }
    NOTI_SEARCH_ITEM_SELECTION_CHANGED.post(selection);
}

void ItemViewController::announceSoon()
{
    // Every view hears of a change to the page. Only the one in front speaks, and once all have taken the change.
    if (!isVisibleTo(window()) || std::exchange(m_owesAnnouncement, true))
        return;
    // Runs once control is back in the event loop, so several changes before that share one
    // announcement. Nothing is posted if the selection was announced directly, or another view's
    // was followed, in the meantime.
    QTimer::singleShot(0, this, [this] {
        if (m_owesAnnouncement)
            announceSelection();
    });
}

void ItemViewController::followSelection(const ItemSelection& selection)
{
    if (selection.sender == this)
        return;
    m_owesAnnouncement = false;
    // Not by QList's own comparison, which hands memcmp the null data of an empty list.
    if (const QList<int> rows = m_model->rowsOf(selection.items); !std::ranges::equal(rows, selectedRows())) {
        // Selecting quietly keeps the views from answering each other's notifications without end.
        selectQuietly(rows);
        revealSelection();
    }
}

void ItemViewController::dragSelection()
{
    views::dragItems(*m_view, selectedItems());
}

void ItemViewController::takeDrop(const QMimeData& data)
{
    // `importDrop` checks the library itself; a handler from the options gets the same check here,
    // before it is called.
    if (!m_options.takeDrop)
        views::importDrop(data);
    else if (views::checkCreatable())
        m_options.takeDrop(data);
}

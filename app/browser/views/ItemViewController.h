#pragma once

#include "app/browser/search/DXAssetViewController.h"
#include "app/browser/views/ViewOptions.h"

class AssetDelegate;
class AssetItemModel;
class EmptyStateView;
class QAbstractItemView;

/// What the grid, the list and the hybrid rows have in common: they follow the result page, share one selection with
/// every other view, start drags and take drops.
class ItemViewController : public DXAssetViewController {
    Q_OBJECT
public:
    ThumbnailItemList selectedItems() const override;
    QList<int> selectedRows() const override;
    void selectRow(int row) override;
    void setSearchResult(const SearchResultPtr& result) override;
    void initItems() override;

    /// Empties the view, which then says this.
    void displayMessageWithString(const QString& message);

    QAbstractItemView& itemView() const { return *m_view; }
    AssetItemModel& model() const { return *m_model; }

signals:
    /// The user chose the marker of `ViewOptions::accumulatesPages`.
    void loadMore();

protected:
    ItemViewController(ViewOptions options, QWidget* parent);

    /// A subclass hands over its parts, once.
    void setUp(QAbstractItemView* view, AssetItemModel* model, AssetDelegate* delegate);

    /// The items of the page in the order to show.
    virtual ThumbnailItemList arranged(const ThumbnailItemList& items) { return items; }

    /// Whether its cells show the thumbnails.
    virtual bool showsThumbnails() const { return true; }

    /// Shows the items again, in a new order if need be. The selected assets stay selected.
    void reload();

    /// Runs a change that may reset the model, and puts the selection and the scroll position back.
    void keepingSelection(const std::function<void()>& change);

    /// A view that was hidden had no size to scroll by.
    void showEvent(QShowEvent*) override;

    void dragSelection();
    const ViewOptions& options() const { return m_options; }

private:
    void setupNotifications();
    void takeCurrentPage();
    void itemsUpdated();
    void itemsAdded(const ThumbnailItemList& items);
    void followSelection(const ItemSelection& selection);
    /// The items of these rows, which ascend.
    ThumbnailItemList itemsAt(const QList<int>& rows) const;
    void takeDrop(const QMimeData& data);
    /// Asks for the thumbnails of the rows on screen at once, rather than as each is painted.
    void loadShownThumbnails();

    /// Selects exactly these rows, which ascend, without announcing it.
    void selectQuietly(const QList<int>& rows);
    void revealSelection();
    void announceSelection();
    void announceSoon();

    const ViewOptions m_options;
    QAbstractItemView* m_view = nullptr;
    AssetItemModel* m_model = nullptr;
    EmptyStateView* m_message = nullptr;
    SearchResultPtr m_page;
    ThumbnailItemList m_items; ///< In the page's own order.
    bool m_offersMore = false;
    bool m_isSyncSelection = false;
    bool m_revealsOnShow = false;
    bool m_owesAnnouncement = false;
};

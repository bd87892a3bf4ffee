/*
 * Lists the libraries as rows in a scroll area that sizes itself to their number. Each
 * notification and each finished reload leads to `showLibraries`, which brings `m_rows` in line
 * with the application's list. Signals from the rows are passed on with their library attached,
 * and the owner does the connecting and deleting.
 */
#include "app/Window/Libraries/LibraryListView.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "app/Window/Libraries/DXLibrarybarCellView.h"
#include "catalog-client/core/DXLibraryManager.h"

using namespace client;

namespace {

constexpr int kWidth = 350;
constexpr qsizetype kMostRowsShown = 20;

} // namespace

LibraryListView::LibraryListView(bool asksLocalServer)
{
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins({});
    column->setSpacing(0);
    setWidget(rows);
    setWidgetResizable(true);
    setFrameShape(NoFrame);
    // The scroll area itself is left out of the Tab order, and the focus goes to the buttons in
    // the rows.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);

    showLibraries();
    NOTI_LIBRARY_ADDED.observe(this, [this] { showLibraries(); });
    NOTI_LIBRARY_REMOVED.observe(this, [this] { showLibraries(); });
    NOTI_LIBRARY_INFO_CHANGED.observe(this, [this] { showLibraries(); });
    NOTI_LIBRARY_CONNECTING.observe(this, [this] { showLibraries(); });
    // Rows for all libraries exist by now, so the list is visible with what is known while the
    // servers are asked.
    for (const DXLibrarybarCellView* row : std::as_const(m_rows)) {
        if (asksLocalServer || row->library()->isNetwork())
            reloadLibrary(row->library());
    }
}

void LibraryListView::reloadLocalLibraries()
{
    for (const DXLibrarybarCellView* row : std::as_const(m_rows)) {
        if (row->library()->isLocal())
            reloadLibrary(row->library());
    }
}

void LibraryListView::showLibraries()
{
    // Rows are kept, because the information popover may point at one.
    QList<DXLibrarybarCellView*> earlier = std::exchange(m_rows, {});
    for (const LibraryPtr& library : DXAppData::sharedData().libraries()) {
        const auto kept = std::ranges::find(earlier, library, &DXLibrarybarCellView::library);
        DXLibrarybarCellView* row = kept == earlier.end() ? makeRow(library) : earlier.takeAt(kept - earlier.begin());
        // Removing a row and adding it again moves it to the end, which makes the layout follow
        // the order of the list. For a new row the removal does nothing.
        widget()->layout()->removeWidget(row);
        widget()->layout()->addWidget(row);
        row->refresh();
        m_rows << row;
    }
    qDeleteAll(earlier);
    // Three libraries give a height of 126 and twenty give 840. With more, the height stays at 840
    // and the rest is scrolled to.
    setFixedSize(kWidth, DXLibrarybarCellView::kHeight * static_cast<int>(std::min(m_rows.size(), kMostRowsShown)));
}

DXLibrarybarCellView* LibraryListView::makeRow(const LibraryPtr& library)
{
    auto* row = new DXLibrarybarCellView(library);
    connect(row, &DXLibrarybarCellView::connectRequested, this, [this, library] {
        // A click on the open library is dropped here, since the row sends its signal for that one
        // too.
        if (library != DXAppData::sharedData().currentLibrary())
            emit connectRequested(library);
    });
    connect(row, &DXLibrarybarCellView::deleteRequested, this, [this, library] { emit deleteRequested(library); });
    connect(row, &DXLibrarybarCellView::infoRequested, this,
            [this, library](QWidget* button) { emit infoRequested(library, button); });
    return row;
}

void LibraryListView::reloadLibrary(const LibraryPtr& library)
{
    // The error is not needed: the rows are refreshed from the library's state after success and
    // failure alike.
    DXLibraryManager::sharedManager().reloadLibrary(library, this, [this, library](const Result<>&) {
        showLibraries();
        emit reloaded(library);
    });
}

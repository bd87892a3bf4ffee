/*
 * Runs the application as a user would and checks what its three result views show and keep. A
 * test starts the program with a library, puts clips into the catalog, runs a search to fill the
 * views, then clicks, types or gives commands through the pointer helpers. Clips added after a
 * search need another one before their rows can be looked up. The views share one search result
 * and one selection, so the list's model serves for finding assets whichever view is in front.
 * Edits and file checks finish later, hence the waiting before results are compared.
 */
#include "app/Utils/DXCacheManager.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/Utils/PasteboardTypes.h"
#include "app/browser/DXContentViewController.h"
#include "app/browser/list/ColumnTable.h"
#include "app/browser/list/DXColumnManager.h"
#include "app/browser/list/DXListViewColumnPanel.h"
#include "app/browser/search/AssetChanges.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/views/AssetItemModel.h"
#include "app/browser/views/AssetPainting.h"
#include "app/browser/views/DXNoItemsViewController.h"
#include "app/browser/views/tests/Pointer.h"
#include "app/browser/views/tests/SamplePages.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "tests/app/AppTest.h"
#include "tests/client/SecondMachine.h"

using namespace pointer;
using client::AssetPtr;
using samples::names;
using support::waitUntil;

namespace {

// The order matters to the edit test, which pairs the first view with Clip 1, the second with Clip
// 2 and the third with Clip 3.
constexpr std::array kViewTypes{ContentViewType::Thumbnail, ContentViewType::List, ContentViewType::Hybrid};

class Browsing : public support::AppTest {
protected:
    DXContentViewController& content() const { return *app().find<DXContentViewController>(); }
    DXListViewController& list() const { return *app().find<DXListViewController>(); }

    // The cast is unchecked, so the type must be one whose result view is an `ItemViewController`,
    // as those in `kViewTypes` are.
    ItemViewController& view(ContentViewType type) const
    {
        return *static_cast<ItemViewController*>(content().resultView(type));
    }

    // Switches views through the application's own action and waits, since the new view need not
    // be visible at once. The focus is set afterwards so that keys and commands that follow are
    // meant for this view. A timeout marks the test as failed but still returns the view.
    ItemViewController& bringUp(ContentViewType type)
    {
        DXCorvixAction::showContentViewWithTypeAction(type);
        EXPECT_TRUE(waitUntil([&] { return view(type).isVisible(); }));
        view(type).setFocus();
        return view(type);
    }

    /// Runs a search, and gives the names that the views then hold, sorted.
    QStringList search(const std::function<void(DXSearchCache&)>& start = [](DXSearchCache& cache) {
        cache.searchWithProject(nullptr);
    })
    {
        // Pending events are handled before the new search starts, so that leftovers of the
        // previous step are out of the way. The wait needs both conditions: before the first
        // search the cache may be idle and yet have no result. Sorting the names frees the callers
        // from the list's current sort order.
        DXSearchCache& cache = DXSearchCache::sharedCache();
        QCoreApplication::processEvents();
        start(cache);
        EXPECT_TRUE(waitUntil([&] { return !cache.isSearching() && cache.searchResult(); }));
        QStringList found = names(list().model().items());
        found.sort();
        return found;
    }

    // Gives -1 when no row has the name, and the first such row when several have it. Rows differ
    // between pages, so callers ask again after each search or edit.
    int rowOf(const ItemViewController& shown, const QString& name) const
    {
        return int(names(shown.model().items()).indexOf(name));
    }

    // An unknown name gives a blank asset instead of null. Callers poll with expressions such as
    // `asset(name)->flagged()`, and these must stay harmless while a renamed or reloaded row can't
    // be found yet.
    AssetPtr asset(const QString& name) const
    {
        const ThumbnailItemPtr item = list().model().itemAt(rowOf(list(), name));
        return item ? item->asset() : std::make_shared<client::DXAsset>();
    }

    // Waits until the three views agree on the selection, because a change made in one reaches the
    // others through notices. The selected names are sorted before the comparison, so `expected`
    // must be sorted too. An empty list checks that nothing is selected.
    bool allSelect(const QStringList& expected) const
    {
        return waitUntil([&] {
            return std::ranges::all_of(kViewTypes, [&](ContentViewType type) {
                QStringList selected = names(view(type).selectedItems());
                selected.sort();
                return selected == expected;
            });
        });
    }

    // Joins the identifiers in the order of the list model's columns, so one string comparison
    // covers both which columns are shown and how they are arranged.
    QString shownColumns() const
    {
        QStringList identifiers;
        for (const DXColumnItem& column : static_cast<ListModel&>(list().model()).columns())
            identifiers << column.columnIdentifier;
        return identifiers.join(' ');
    }

    /// Gives the record a master and a thumbnail.
    static void makeFiles(const AssetPtr& record, int number)
    {
        // The folders have to exist before either file can be written. A failed `ASSERT` leaves
        // only this helper, not the test that called it.
        const QString thumbnail = record->thumbnailURL().toLocalFile();
        for (const QString& path : {record->managedMasterPath(), thumbnail})
            ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(files::write(record->managedMasterPath(), "master"));
        ASSERT_TRUE(samples::landscape(number).save(thumbnail, "JPG", 90));
    }
};

// Each view edits a clip of its own, so a failure points to the view that caused it. The names
// still differ at the end: Clip 1 is only flagged, while Clips 2 and 3 are also rated and renamed.
TEST_F(Browsing, EditsInCellsPersistAndTheViewsKeepOneSelection)
{
    startWithLibrary();
    catalog().addClips(3);
    search();
    for (int number = 0; const ContentViewType type : kViewTypes) {
        const QString name = QString("Clip %1").arg(++number);
        ItemViewController& shown = bringUp(type);
        clickRow(shown, rowOf(shown, name));
        EXPECT_TRUE(allSelect({name}));
        clickFlag(shown, rowOf(shown, name));
        ASSERT_TRUE(waitUntil([&] { return asset(name)->flagged(); }));
        if (type == ContentViewType::Thumbnail)
            continue;
        clickThirdStar(shown, rowOf(shown, name));
        ASSERT_TRUE(waitUntil([&] { return asset(name)->rating() == 3; }));
        // A name of blanks must not be taken. `rename` returning true only says that an editor
        // opened, so the proof is that the row is found under its old name for the second attempt,
        // and that no alert has come by the end.
        ASSERT_TRUE(rename(shown, rowOf(shown, name), "  "));
        ASSERT_TRUE(rename(shown, rowOf(shown, name), name + " take"));
        EXPECT_TRUE(allSelect({name + " take"}));
    }
    // The selection is still the clip that the last round renamed, so the label goes to Clip 3
    // alone.
    changes::setColorLabel(content().selectedItems(), client::ColorLabel::Green);
    ASSERT_TRUE(waitUntil([&] { return asset("Clip 3 take")->colorType() == client::ColorLabel::Green; }));

    // A new search replaces the page on which the edits were made, so the flags, names, ratings
    // and label read here come from the reloaded assets.
    EXPECT_EQ(search(&DXSearchCache::searchFlagged), (QStringList{"Clip 1", "Clip 2 take", "Clip 3 take"}));
    EXPECT_EQ(asset("Clip 2 take")->rating(), 3);
    EXPECT_EQ(asset("Clip 3 take")->rating(), 3);
    EXPECT_EQ(asset("Clip 3 take")->colorType(), client::ColorLabel::Green);

    // Without its flag an asset leaves this page, and everybody hears of the one that takes its row.
    ItemViewController& hybrid = bringUp(ContentViewType::Hybrid);
    // Remembered before the click: once the asset in row 0 leaves the flagged page, the one in row
    // 1 moves up and should inherit the selection.
    const QString next = hybrid.model().itemAt(1)->imageTitle();
    QStringList announced;
    NOTI_SEARCH_ITEM_SELECTION_CHANGED.observe(&hybrid,
                                               [&](const ItemSelection& each) { announced = names(each.items); });
    hybrid.selectRow(0);
    clickFlag(hybrid, 0);
    EXPECT_TRUE(waitUntil([&] { return announced == QStringList{next}; }));
    EXPECT_TRUE(allSelect({next}));
    // The observer writes to a local variable of this test, so it must be gone before the test
    // returns.
    NOTI_SEARCH_ITEM_SELECTION_CHANGED.ignore(&hybrid);
    EXPECT_TRUE(presenter.alerts.isEmpty());
}

TEST_F(Browsing, DuplicateTrashAndRestorePersist)
{
    startWithLibrary();
    for (const AssetPtr& record : catalog().addClips(2))
        makeFiles(record, 1);
    search();
    ItemViewController& grid = bringUp(ContentViewType::Thumbnail);
    grid.selectRow(rowOf(grid, "Clip 1"));
    runCommand(CommandId::Duplicate);
    ASSERT_TRUE(waitUntil([&] { return grid.model().rowCount() == 3; }));
    // `value(0)` gives null when nothing is selected, which the next check catches. The copy is
    // expected to take over the selection from its original.
    const ThumbnailItemPtr copy = grid.selectedItems().value(0);
    ASSERT_TRUE(copy && copy->asset()->isDuplicated());
    EXPECT_TRUE(allSelect({copy->imageTitle()}));
    // The row appears before the copying is finished, so the end of the duplication is awaited
    // separately.
    ASSERT_TRUE(waitUntil([&] { return views::duplicationOf(*copy) == views::Duplication::None; }));

    grid.selectRow(rowOf(grid, "Clip 2"));
    QTest::keyClick(&grid.itemView(), Qt::Key_Delete);
    ASSERT_TRUE(waitUntil([&] { return grid.model().rowCount() == 2; }));
    EXPECT_TRUE(allSelect({}));
    ASSERT_EQ(search(&DXSearchCache::searchTrash), QStringList{"Clip 2"});

    // The grid now shows the trash, where the only row is Clip 2. Restoring it empties this page,
    // and the plain search then counts three: two clips and the copy.
    grid.selectRow(0);
    runCommand(CommandId::Restore);
    ASSERT_TRUE(waitUntil([&] { return grid.model().rowCount() == 0; }));
    EXPECT_EQ(search().size(), 3);
}

// The refusal has to come from the program itself, before a request is sent. Each expected alert
// is taken as it appears, so that an additional one from the server would be left over for the
// last check.
TEST_F(Browsing, AReadOnlyLibraryRefusesEdits)
{
    startWithLibrary();
    const support::SecondMachine machine({true, true, false});
    const client::LibraryPtr shared = machine.connect();
    catalog().addClips(1, shared->projects().first());
    openLibrary(shared);
    ASSERT_EQ(search(), QStringList{"Clip 1"});
    for (const ContentViewType type : kViewTypes) {
        ItemViewController& shown = bringUp(type);
        clickFlag(shown, 0);
        EXPECT_EQ(presenter.takeAlert(), LocalizedString("meta.flag.permission.deny"));
        EXPECT_FALSE(shown.model().isFlagged(0));
        if (type == ContentViewType::Thumbnail)
            continue;
        clickThirdStar(shown, 0);
        EXPECT_EQ(presenter.takeAlert(), LocalizedString("meta.rating.permission.deny"));
        // The editor opens even here; the refusal follows when the new name is committed.
        ASSERT_TRUE(rename(shown, 0, "Mine"));
        EXPECT_EQ(presenter.takeAlert(), LocalizedString("meta.title.permission.deny"));
    }
    EXPECT_EQ(search(), QStringList{"Clip 1"});
    EXPECT_EQ(asset("Clip 1")->rating(), 0);
    EXPECT_FALSE(asset("Clip 1")->flagged());
    EXPECT_TRUE(presenter.alerts.isEmpty()) << "a request would have been refused by the server, with another alert";
}

TEST_F(Browsing, ColumnsAreEditedAndRestored)
{
    startWithLibrary();
    catalog().addAsset({{"name", "Ridge"}, {"exif", QVariantMap{{"FNumber", "28/10"}}}});
    search();
    bringUp(ContentViewType::List).selectRow(0);

    runCommand(CommandId::EditListColumns);
    auto* panel = support::waitForWindow<DXListViewColumnPanel>();
    ASSERT_TRUE(panel);
    auto* shown = support::findControl<ColumnTable>(panel, "Shown");
    auto* offered = support::findControl<ColumnTable>(panel, "Available");
    auto* groups = support::findControl<QComboBox>(panel);
    // The group comes first, because the offered columns depend on it and the index of
    // `exif.FNumber` is looked up among them.
    groups->setCurrentIndex(groups->findData("exif"));
    offered->selectColumns(int(indexOfColumn(offered->columns(), "exif.FNumber")), 1);
    support::click(panel, "Show Column");
    support::savePicture(panel, "views-columns");
    // Selects from the fifth column up to the one before the last, which is the F-number just
    // added. With 12 columns that is 7, at indexes 4 to 10, leaving the first four and the last.
    shown->selectColumns(4, int(shown->columns().size()) - 5);
    QTest::keyClick(shown, Qt::Key_Delete);
    // Adding a column that is already shown moves it. The first column goes in before index 2, so
    // `type name extension` becomes `name type extension`.
    panel->addColumns({shown->columns()[0]}, 2);
    panel->accept();
    ASSERT_TRUE(waitUntil([&] { return shownColumns() == "name type extension rating exif.FNumber"; }));
    EXPECT_TRUE(allSelect({"Ridge"}));
    EXPECT_FALSE(cell(list(), 0, "exif.FNumber").data().toString().isEmpty());

    QHeaderView* header = list().findChild<QHeaderView*>();
    emit header->customContextMenuRequested({5, 5});
    QMenu* menu = support::waitForWindow<QMenu>();
    ASSERT_TRUE(menu);
    // The name column can't be hidden, so the menu doesn't offer it. Triggering Format takes the
    // extension column away, and Tags puts its column at the end.
    EXPECT_FALSE(support::findMenuItem(menu, "Name"));
    support::findMenuItem(menu, "Format")->trigger();
    support::findMenuItem(menu, "Tags")->trigger();
    menu->close();
    header->resizeSection(0, 333);
    // Moves rating before type, as a user's drag would. The model is to adopt the new order and
    // the header to return to its natural one; otherwise the move would count twice when columns
    // are looked up by index.
    header->moveSection(2, 1);
    const QString arranged = "name rating type exif.FNumber tags";
    ASSERT_TRUE(waitUntil([&] { return shownColumns() == arranged; })) << shownColumns().toStdString();
    EXPECT_FALSE(header->sectionsMoved());

    // A restart shows that the order and the width were stored, not just held by the running
    // views.
    quit();
    start();
    EXPECT_EQ(shownColumns(), arranged);
    EXPECT_EQ(list().findChild<QHeaderView*>()->sectionSize(0), 333);
}

TEST_F(Browsing, ThumbnailsLoadAndAMissingMasterShowsAsOffline)
{
    startWithLibrary();
    for (int number = 0; const AssetPtr& record : catalog().addClips(100))
        makeFiles(record, ++number);
    search();
    const QString gone = list().model().itemAt(1)->imageTitle();
    // The master is deleted after one search and looked for by the next, which begins with a page
    // whose file is already missing.
    ASSERT_TRUE(QFile::remove(asset(gone)->managedMasterPath()));
    search();
    ASSERT_TRUE(waitUntil([&] { return cell(list(), 99, "online").data() == "Online"; }));
    ASSERT_TRUE(waitUntil([&] { return cell(list(), 1, "online").data() == "Offline"; }));

    // At the smallest size more thumbnails are on screen than are loaded at once.
    ItemViewController& grid = bringUp(ContentViewType::Thumbnail);
    preferences::thumbnailZoomValue.set(0);
    // Counts the visible tiles that have no image yet. It stops at the first row whose centre lies
    // outside the viewport, as the rows after it lie further down.
    const auto undrawn = [&] {
        const QAbstractItemView& cells = grid.itemView();
        int count = 0;
        for (int row = 0; row < 100 && cells.viewport()->rect().contains(middleOf(grid, row)); ++row)
            count += grid.model().itemAt(row)->image().isNull();
        return count;
    };
    EXPECT_TRUE(waitUntil([&] { return undrawn() == 0; }));
    // Its notice of that drawing may still be on its way, and would come after the thumbnails are forgotten below.
    support::settle();

    // Loaded again, the grid tells when the last of them has been drawn.
    QList<int> undrawnWhenTold;
    QObject::connect(&grid.model(), &AssetItemModel::thumbnailsDrawn, &grid, [&] { undrawnWhenTold << undrawn(); });
    for (const ThumbnailItemPtr& item : grid.model().items())
        DXCacheManager::sharedManager().initCacheWithAssetID(item->asset()->id());
    search();
    EXPECT_TRUE(waitUntil([&] { return !undrawnWhenTold.isEmpty(); }));
    // Exactly one notice is expected, with nothing left to draw. A notice sent too early would
    // give a list such as 3, 0 instead.
    EXPECT_EQ(undrawnWhenTold, QList{0});
    preferences::thumbnailZoomValue.remove();
    for (const ContentViewType type : kViewTypes) {
        bringUp(type).selectRow(2);
        support::savePicture(&window(), QString("views-window-%1").arg(int(type)));
    }
}

TEST_F(Browsing, ANetworkLibrarysClipIsOnlineWhenItsServerHasTheMaster)
{
    startWithLibrary();
    const support::SecondMachine machine;
    const client::LibraryPtr shared = machine.connect();
    const client::AssetList clips = catalog().addClips(2, shared->projects().first());
    // Only the first clip gets a master in the other machine's package, so the two clips must end
    // up with different answers.
    const QString master = paths::join(machine.packageFolder(), clips[0]->masterPath());
    ASSERT_TRUE(QDir().mkpath(paths::parent(master)));
    ASSERT_TRUE(files::write(master, "master"));
    // Seen from another computer, whose disk doesn't reach the package: only the server does.
    ASSERT_OK(shared->update({.mountPath = QString()}));
    openLibrary(shared);
    // With a mounted library the local disk could answer, and the test would no longer show that
    // the server was asked.
    ASSERT_FALSE(DXAppData::sharedData().isMountedLibrary());
    ASSERT_EQ(search(), (QStringList{"Clip 1", "Clip 2"}));
    EXPECT_TRUE(waitUntil([&] { return cell(list(), rowOf(list(), "Clip 1"), "online").data() == "Online"; }));
    EXPECT_TRUE(waitUntil([&] { return cell(list(), rowOf(list(), "Clip 2"), "online").data() == "Offline"; }));
    // The inspector says the same.
    runCommand(CommandId::InspectorInfo);
    for (const auto& [clip, says] :
         {std::pair("Clip 1", "meta.check.online"), std::pair("Clip 2", "meta.check.offline")}) {
        bringUp(ContentViewType::List).selectRow(rowOf(list(), clip));
        EXPECT_TRUE(waitUntil([&] { return support::findControl<QLabel>(&window(), LocalizedString(says)); })) << clip;
    }
    bringUp(ContentViewType::Thumbnail).selectRow(rowOf(list(), "Clip 1"));
    support::savePicture(&window(), "views-network-online");
}

TEST_F(Browsing, DroppedFilesGoToTheImport)
{
    startWithLibrary();
    QStringList imported;
    // Stands in for the import and collects the paths, so the dropped file needn't exist.
    DXCorvixAction::importOptionActionWithURLs.provide(
        &window(), [&](const QStringList& paths, const client::ProjectPtr&) { imported += paths; });
    QMimeData files, document;
    files.setUrls({QUrl::fromLocalFile("/card/A001.mov")});
    document.setData(pasteboard::kFCPXML, "<fcpxml/>");

    search();
    auto* placeholder = app().find<DXNoItemsViewController>();
    ASSERT_TRUE(waitUntil([&] { return placeholder->isVisible(); }));
    support::savePicture(&window(), "views-no-items");
    EXPECT_TRUE(drop(*placeholder, files));

    catalog().addClips(1);
    search();
    auto* target = bringUp(ContentViewType::List).findChild<DXDragDropView*>();
    EXPECT_FALSE(drop(*target, document)) << "no live folder is selected";
    EXPECT_TRUE(drop(*target, files));
    // Two drops were accepted, one on the placeholder and one on the list, hence the same path
    // twice. The refused document adds nothing.
    EXPECT_TRUE(waitUntil([&] { return imported == QStringList{"/card/A001.mov", "/card/A001.mov"}; }));

    // Without a library there is nowhere to import to. The button is awaited first because it
    // shows that the placeholder has changed its state, and only then is the drop refused.
    DXAppData::sharedData().setCurrentLibrary(nullptr);
    ASSERT_TRUE(waitUntil([&] { return support::findControl<QPushButton>(placeholder, "New Library…") != nullptr; }));
    support::savePicture(&window(), "views-no-library");
    EXPECT_FALSE(drop(*placeholder, files));
}

} // namespace

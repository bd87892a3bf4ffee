/*
 * Exercises the download queue from request to finished file, with the manager, its agent process
 * and the list the user sees. The tests based on DownloadList fill the queue from a stored
 * property list and feed progress in by hand, so they need no other computer. The others fetch
 * masters from a second machine and stop, resume or kill the agent with signals to catch a
 * transfer at a chosen moment. All of them work on the one shared manager, and outcomes are
 * awaited by polling its items. A stopped agent has to be continued or killed before any status
 * that depends on it is awaited.
 */
#include "app/Utils/DXAssetUtil.h"
#include "app/browser/search/SelectionFilters.h"
#include "app/downloads/DXDownloadInterface.h"
#include "app/downloads/queue/DXDownloadManager.h"
#include "app/downloads/queue/DXDownloadViewController.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Texts.h"
#include "tests/app/AppTest.h"
#include "tests/client/SecondMachine.h"
#include "tests/client/SeparateNetwork.h"

#include <csignal>

using namespace support;
using enum DownloadStatus;

namespace {

// Connects the application to the library of a second machine. `machine` and `queue` are
// initialised before the constructor body runs, so the shared manager is already obtained when
// startWithLibrary() is called.
class Downloads : public AppTest {
protected:
    Downloads()
    {
        startWithLibrary();
        library = machine.connect();
    }

    /// An asset of the other computer whose master has these bytes, followed by `padding` zeros.
    client::AssetPtr addRemote(const QString& name, const QByteArray& bytes, qint64 padding = 0)
    {
        // The counter gives each master a path of its own, so two assets with the same name still
        // have different files. The first call in a test makes /Media/Master/1.mov, and a test
        // that compares against that path has to add its asset first.
        const QString masterPath = formatText("/Media/Master/%d.mov", ++m_count);
        const QString master = paths::join(machine.packageFolder(), masterPath);
        EXPECT_OK(files::makeFolder(paths::parent(master)));
        EXPECT_OK(files::write(master, bytes));
        // Growing a file this way fills the new part with zeros; with no padding the size stays as
        // it is.
        EXPECT_TRUE(QFile::resize(master, bytes.size() + padding));
        return catalog().addAsset(
            {{"name", name}, {"masterpath", masterPath}, {"thumbnailpath", ""}, {"previewpath", ""}},
            library->projectTree().projects().first());
    }

    // Compares the whole queue in its own order, so the number of items has to match too, and `{}`
    // waits for an empty queue. It gives up after 90 seconds. The failure text is the error of the
    // first item only, even if another one differs; value(0) yields a default item when the queue
    // is empty.
    testing::AssertionResult statusesBecome(const QList<DownloadStatus>& expected) const
    {
        const auto reached = [&] {
            return std::ranges::equal(queue.downloadItems(), expected, {}, &DXDownloadItem::downloadStatus);
        };
        return waitUntil(reached, 90s)
                   ? testing::AssertionSuccess()
                   : testing::AssertionFailure() << qPrintable(queue.downloadItems().value(0).errorMessage);
    }

    /// Holds the agent still in the middle of the first download, and gives its process.
    int freezeAgent() const
    {
        // Zero stands for "no agent found" and is checked before the signal is sent.
        int agent = 0;
        for (QObject* child : app().children()) {
            // More than 1000 bytes in the downloads folder shows that data is arriving. Small
            // masters can't reach that, so a caller needs a large one in the queue.
            if (auto* link = dynamic_cast<DXDownloadInterface*>(child);
                link && waitUntil([&] { return files::totalSize(folders::downloads()) > 1000; }))
                agent = link->connection().peerProcessID();
        }
        // The test for zero has to come first: kill() with process 0 would stop the whole process
        // group, this test included. It throws because a fatal test assertion can't be used in a
        // function that returns a value.
        if (agent == 0 || ::kill(agent, SIGSTOP) != 0)
            throw std::runtime_error("The download did not begin");
        // The agent stays stopped on return. The caller has to send SIGCONT or SIGKILL, or nothing
        // more will arrive.
        return agent;
    }

    // Large enough to leave time to stop the agent before the transfer ends.
    static constexpr qint64 kLarge = 1'000'000'000;
    SecondMachine machine;
    client::LibraryPtr library;
    DXDownloadManager& queue = DXDownloadManager::sharedManager();

private:
    int m_count = 0;
};

using DownloadList = AppTest;

/// The rows' state lines, newest first.
QStringList statesIn(const QAbstractItemModel& rows)
{
    // The first line of the tooltip is dropped and the rest kept: a tooltip of "Pier", a line
    // break and "MOV 3.20 MB" gives "MOV 3.20 MB".
    QStringList states;
    for (int row = 0; row < rows.rowCount(); ++row)
        states << rows.data(rows.index(row, 0), Qt::ToolTipRole).toString().section('\n', 1);
    return states;
}

/// Whether anything is drawn where a row keeps its button, at the right.
bool showsButton(QAbstractItemView& list, int row)
{
    const QRect place = list.visualRect(list.model()->index(row, 0));
    // Takes a strip 24 wide and 12 high, from 36 to 12 pixels short of the row's right edge and
    // centred on its height.
    const QImage picture = list.viewport()->grab(QRect(place.right() - 36, place.center().y() - 6, 24, 12)).toImage();
    // The corner pixel serves as the background. An evenly coloured selection therefore doesn't
    // count as a button, while one differing pixel does. The loops use the picture's own size,
    // which may exceed 24 by 12 on a scaled display.
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != picture.pixel(0, 0))
                return true;
        }
    }
    return false;
}

} // namespace

// Puts four items in different states, then checks their words, the button under the pointer, and
// which of them can be cancelled from the menu.
TEST_F(DownloadList, SaysTheSizesFromTheStartAndShowsAButtonOnlyUnderThePointer)
{
    startWithLibrary();
    const QString file = paths::join(folders::downloads(), "Pier.mov");
    ASSERT_OK(files::makeFolder(folders::downloads()));
    // Four bytes, though the item records 3,200,000: the "MOV 3.20 MB" expected below comes from
    // the record, not from the file.
    ASSERT_OK(files::write(file, "pier"));
    QVariantList stored;
    for (const auto& [id, title, status] : {std::tuple("1", "Harbour at dawn", Failed),
                                            {"2", "Interview, second camera", Failed},
                                            {"3", "Pier", Completed},
                                            {"4", "Room tone", Canceled}}) {
        stored << DXDownloadItem{.downloadID = id,
                                 .title = title,
                                 .fileExtension = "mov",
                                 .assetID = id,
                                 .fileSize = 3'200'000,
                                 .downloadedPath = status == Completed ? file : QString(),
                                 .downloadStatus = status}
                      .downloadDictionary();
    }
    // Has to be written before load(), which reads the items from here.
    ASSERT_OK(plist::write(paths::join(client::DXCorvixUtil::preferenceFolder(), "download.plist"), stored));
    DXDownloadManager& queue = DXDownloadManager::sharedManager();
    queue.load();
    // These calls stand in for the agent's reports, so no transfer runs. Item 1 goes from failed
    // to started with no bytes yet, and item 2 to half of its size.
    queue.downloadStarted("1");
    queue.downloadStarted("2");
    queue.downloading("2", 1'600'000, 3'200'000);

    EXPECT_EQ(commands::state(CommandId::ShowDownloads).title, "Show Downloads");
    runCommand(CommandId::ShowDownloads);
    EXPECT_EQ(commands::state(CommandId::ShowDownloads).title, "Hide Downloads");
    TransferListView* popover = nullptr;
    // The popover is looked for among the visible windows, and the first match is kept.
    for (QWidget* shown : visibleWindows())
        popover = popover ? popover : findControl<TransferListView>(shown);
    ASSERT_TRUE(popover);
    QAbstractItemView& list = *popover->findChild<QAbstractItemView*>();
    // The rows run opposite to the stored order: row 0 is item 4 and row 3 is item 1.
    EXPECT_EQ(statesIn(*list.model()),
              QStringList({"Cancelled", "MOV 3.20 MB", "1.60 MB of 3.20 MB", "Connecting · 0 bytes of 3.20 MB"}));

    // Selects the finished row, so that the selected row and the one under the pointer are
    // different.
    list.setCurrentIndex(list.model()->index(1, 0));
    const QPointF pointer = list.visualRect(list.model()->index(3, 0)).center();
    // The event goes straight to the viewport, so the result doesn't depend on where the real
    // pointer is.
    QHoverEvent hover(QEvent::HoverMove, pointer, list.viewport()->mapToGlobal(pointer), QPointF(-1, -1));
    QCoreApplication::sendEvent(list.viewport(), &hover);
    ASSERT_TRUE(waitUntil([&] { return showsButton(list, 3); }));
    EXPECT_FALSE(showsButton(list, 1)) << "selected, but not under the pointer";
    savePicture(popover->window(), "downloads-states");

    // With every byte in, the file is being saved: the menu can't cancel that, while it can cancel a start.
    queue.downloading("2", 3'200'000, 3'200'000);
    // Asks for the menu through the list's own signal, as a right click would, and tells whether
    // Cancel is there and enabled. The menu is closed again so that the next call doesn't pick it
    // up as the active popup.
    const auto cancelsFromMenu = [&](int row) {
        emit list.customContextMenuRequested(list.visualRect(list.model()->index(row, 0)).center());
        QMenu* menu = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        const bool enabled = menu && findMenuItem(menu, "Cancel") && findMenuItem(menu, "Cancel")->isEnabled();
        if (menu)
            menu->close();
        return enabled;
    };
    // Row 2 is item 2, which has all of its bytes; row 3 is item 1, which has only started.
    EXPECT_FALSE(cancelsFromMenu(2));
    EXPECT_TRUE(cancelsFromMenu(3));

    runCommand(CommandId::ShowDownloads);
    EXPECT_FALSE(popover->isVisible());
    EXPECT_EQ(commands::state(CommandId::ShowDownloads).title, "Show Downloads");
}

// Three items differ in media type and in what their stored asset record says. The icon has to
// reflect both: the live folder and the library marks each choose their own family, and an empty
// record falls back to the general one.
TEST_F(DownloadList, APreviewShowsWhereItsAssetComesFrom)
{
    startWithLibrary();
    using enum MediaType;
    QVariantList stored;
    for (const auto& [title, type, record] :
         {std::tuple("Harbour at dawn", Image, QVariantMap()),
          {"Pier", Video, QVariantMap{{"name", "Pier"}, {"islivefolder", true}}},
          {"Room tone", Audio, QVariantMap{{"name", "Room tone"}, {"isfcpxlibrary", true}}}}) {
        stored << DXDownloadItem{.downloadID = title,
                                 .title = title,
                                 .fileExtension = "mov",
                                 .assetID = title,
                                 .assetType = type,
                                 .assetMetaDictionary = record}
                      .downloadDictionary();
    }
    ASSERT_OK(plist::write(paths::join(client::DXCorvixUtil::preferenceFolder(), "download.plist"), stored));
    DXDownloadManager::sharedManager().load();
    DXDownloadViewController list;
    showWindow(&list);
    const QAbstractItemModel& rows = *list.findChild<QAbstractItemView*>()->model();
    QStringList icons;
    for (int row = 0; row < rows.rowCount(); ++row)
        icons << rows.data(rows.index(row, 0), Qt::DecorationRole).value<QIcon>().name();
    // Again the last stored item comes first, so Audio leads and Image ends.
    EXPECT_EQ(icons, QStringList({DXAssetUtil::typeIconFCPXLibraryWithType(Audio),
                                  DXAssetUtil::typeIconLiveFolderWithType(Video),
                                  DXAssetUtil::typeIconGeneralWithType(Image)}));
    savePicture(&list, "downloads-sources");
}

// Two assets share a name and a third tries to climb out of the folder with "../". All three
// masters have to end up as separate files in the downloads folder.
TEST_F(Downloads, EveryMasterGetsAFileOfItsOwnInsideTheFolder)
{
    addRemote("Take", "first");
    addRemote("Take", "second");
    addRemote("../escape", "third");
    openLibrary(library);
    // The rows may arrive late, so each round of the wait selects again, until the selection
    // itself reports three assets. The row count of 3 picks out the view that shows them.
    ASSERT_TRUE(waitUntil([&] {
        for (QAbstractItemView* view : window().findChildren<QAbstractItemView*>()) {
            if (view->isVisible() && view->model()->rowCount() == 3)
                view->selectAll();
        }
        return selection::selectedAssetItems().size() == 3;
    }));
    runCommand(CommandId::DownloadMedia);
    ASSERT_TRUE(statusesBecome({Completed, Completed, Completed}));

    // Compares contents rather than names: an overwritten file or one written elsewhere would
    // leave one of the three missing here.
    QByteArrayList contents;
    for (const QString& name : *files::list(folders::downloads()))
        contents.append(contentOf(paths::join(folders::downloads(), name)));
    EXPECT_THAT(contents, testing::UnorderedElementsAre("first", "second", "third"));

    // With nothing new to the list there is nothing to skip, for one item as for all.
    presenter.willAnswer(AlertButton::Cancel);
    runCommand(CommandId::DownloadMedia);
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("download.add.exist.all"));
    for (QAbstractItemView* view : window().findChildren<QAbstractItemView*>()) {
        if (view->isVisible() && view->model()->rowCount() == 3)
            view->setCurrentIndex(view->model()->index(0, 0));
    }
    ASSERT_TRUE(waitUntil([] { return selection::selectedAssetItems().size() == 1; }));
    runCommand(CommandId::DownloadMedia);
    EXPECT_TRUE(presenter.takeAlert().contains("is in the download list already"));
    // An empty third title means that the question offers just two answers.
    for (const Alert& asked : presenter.alerts) {
        EXPECT_EQ(asked.okTitle, "Download Again");
        EXPECT_EQ(asked.cancelTitle, "Cancel");
        EXPECT_EQ(asked.otherTitle, "");
    }
    // Four items, not more: the cancelled request for all three added nothing, and the later one
    // for a single asset added one.
    ASSERT_TRUE(waitUntil([&] { return queue.downloadItems().size() == 4; }));
    EXPECT_TRUE(statusesBecome({Completed, Completed, Completed, Completed}));
}

// The agent is killed in mid-transfer, and the download has to complete without a call to retry().
// SIGKILL works on a stopped process too, so no SIGCONT is needed first.
TEST_F(Downloads, AKilledAgentsDownloadIsContinued)
{
    queue.addDownloadItemsWithAssets({addRemote("Long", "head", kLarge)});
    ::kill(freezeAgent(), SIGKILL);
    ASSERT_TRUE(statusesBecome({Completed}));
    // Exactly one file: no partial or second copy may remain beside it.
    EXPECT_EQ(*files::list(folders::downloads()), QStringList{"Long.mov"});
    // cmp notices a wrong length as well as wrong bytes. The master is 1.mov because it is the
    // first one this test adds.
    run("cmp",
        {paths::join(folders::downloads(), "Long.mov"), paths::join(machine.packageFolder(), "Media/Master/1.mov")});
}

// Follows one queue through a cancelled, a failed and a successful download, then a retry, a save
// and reload, and Clear. The statuses are listed in the order in which the items were added.
TEST_F(Downloads, TheListCancelsRetriesAndOutlastsARestart)
{
    const client::AssetPtr missing = addRemote("Interview, second camera", "back again");
    const QString master = paths::join(machine.packageFolder(), missing->masterPath());
    // Only the first master can bring the folder past the 1000 bytes that freezeAgent() waits for;
    // the other two hold 10 and 4 bytes.
    queue.addDownloadItemsWithAssets(
        {addRemote("Harbour at dawn", "", kLarge), missing, addRemote("Room tone", "tone")});
    const int agent = freezeAgent();
    ASSERT_TRUE(waitUntil([&] { return queue.downloadItems().size() == 3; }));
    // The master is moved while the agent is held, so that its download finds no file once the
    // agent runs again.
    ASSERT_OK(files::rename(master, master + ".away", files::IfExists::Fail));
    runCommand(CommandId::ShowDownloads);
    TransferListView* list = nullptr;
    for (QWidget* shown : visibleWindows())
        list = list ? list : findControl<TransferListView>(shown);
    ASSERT_TRUE(list);
    savePicture(list->window(), "downloads-running");
    // Nothing arrives while the agent is held, as when the network is down.
    const auto stateOfFirst = [&] {
        const QAbstractItemModel* rows = list->findChild<QAbstractItemView*>()->model();
        return rows->data(rows->index(rows->rowCount() - 1, 0), Qt::ToolTipRole).toString(); // the oldest
    };
    // Moves the application's clock instead of sleeping; six seconds without data are enough for
    // the waiting text.
    Clock::advance(6s);
    settle();
    EXPECT_THAT(stateOfFirst().toStdString(), testing::HasSubstr("Waiting for the network"));
    savePicture(list->window(), "downloads-waiting");

    // Cancelled while the agent is still stopped, so the large download can't finish first.
    queue.cancel(queue.downloadItems()[0].downloadID);
    ::kill(agent, SIGCONT);
    ASSERT_TRUE(statusesBecome({Canceled, Failed, Completed}));
    // The download that found no file leaves no empty one behind.
    for (const QString& name : QDir(folders::downloads()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_GT(files::totalSize(paths::join(folders::downloads(), name)), 0) << qPrintable(name);
    settle();
    savePicture(list->window(), "downloads-ended");
    ASSERT_OK(files::rename(master + ".away", master, files::IfExists::Fail));
    // The master is back under its old name by now, so the same item can succeed.
    queue.retry(queue.downloadItems()[1].downloadID);
    ASSERT_TRUE(statusesBecome({Canceled, Completed, Completed}));
    // The cancelled download leaves no file; the two are those of the completed items.
    EXPECT_EQ(files::list(folders::downloads())->size(), 2);

    // Saving and loading in place stands in for a restart: the statuses have to survive the trip
    // through the stored list.
    queue.save();
    queue.load();
    EXPECT_TRUE(statusesBecome({Canceled, Completed, Completed}));
    // Clear takes away cancelled and completed items alike, so the queue ends up empty.
    click(list, "Clear");
    EXPECT_TRUE(statusesBecome({}));
}

// The asset starts with an empty preview path, so the first try and the first retry fail. Once the
// record has a path, a retry of the same item has to succeed, which it can't do from the record as
// it was when queued.
TEST_F(Downloads, APreviewWithoutAnAddressSaysSoAndARetryAsksForItAgain)
{
    const client::AssetPtr asset = addRemote("Pier", "master");
    queue.addDownloadPreviewItemsWithAssets({asset});
    ASSERT_TRUE(statusesBecome({Failed}));
    EXPECT_EQ(queue.downloadItems()[0].errorMessage, LocalizedString("download.preview.no.address"));
    queue.retry(queue.downloadItems()[0].downloadID);
    ASSERT_TRUE(statusesBecome({Failed}));
    runCommand(CommandId::ShowDownloads);
    TransferListView* list = nullptr;
    for (QWidget* shown : visibleWindows())
        list = list ? list : findControl<TransferListView>(shown);
    ASSERT_TRUE(list);
    settle();
    savePicture(list->window(), "downloads-preview-without-address");

    const QString previewPath = "/Media/Preview/pier.mov";
    const QString preview = paths::join(machine.packageFolder(), previewPath);
    ASSERT_OK(files::makeFolder(paths::parent(preview)));
    // The file has to be in place before the record points to it and the retry asks for it.
    ASSERT_OK(files::write(preview, "preview"));
    ASSERT_OK(client::AssetOperations(library).updateAssets(
        {asset}, QVariantMap{{"previewpath", previewPath}, {"haspreview", true}}));
    queue.retry(queue.downloadItems()[0].downloadID);
    ASSERT_TRUE(statusesBecome({Completed}));
    EXPECT_EQ(contentOf(queue.downloadItems()[0].downloadedPath), "preview");
    // The item's own copy of the record has to be renewed as well, not just the file fetched.
    EXPECT_EQ(queue.downloadItems()[0].assetMetaDictionary.value("previewpath"), previewPath);
}

namespace {

/// Downloads from another computer on a network of its own, over a link that can be cut.
class DownloadsOverALink : public SeparateNetwork, public AppTest {
protected:
    // Keeps the path beside the asset so that a test can compare the download with its source.
    struct Master {
        client::AssetPtr asset;
        QString path; ///< On the other computer.
    };

    /// Starts the other computer and the application connected to its library, and records there an asset of a master
    /// named `name`.mov that begins with `head` and is `size` bytes long (or just `head`).
    Master startWithMaster(const QString& name, const QByteArray& head, qint64 size = 0)
    {
        const SecondMachine& machine = startMachine();
        startWithLibrary();
        const client::LibraryPtr library = connect();
        const QString masterPath = "/Media/Master/" + name.toLower() + ".mov";
        const QString master = paths::join(machine.packageFolder(), masterPath);
        EXPECT_OK(files::makeFolder(paths::parent(master)));
        EXPECT_OK(files::write(master, head));
        // Zero skips the resize; otherwise the file would be cut to nothing and lose `head`.
        EXPECT_TRUE(size == 0 || QFile::resize(master, size));
        return {
            catalog().addAsset({{"name", name}, {"masterpath", masterPath}, {"thumbnailpath", ""}, {"previewpath", ""}},
                               library->projectTree().projects().first()),
            master};
    }

    /// Whether a transfer from the other computer's download server is under way.
    static bool isTransferring(int port)
    {
        // Each line of the table: "sl local rem st …", addresses as hexadecimal "ADDR:PORT", 01 for established.
        const QString remote = formatText("0207D50A:%04X", port);
        // The table covers the whole network namespace of this process, not just its own sockets,
        // which is why a connection held by the agent can show up. If it can't be read, the answer
        // is false.
        for (const QByteArray& line : files::read("/proc/self/net/tcp").valueOr({}).split('\n')) {
            // Runs of spaces are collapsed first, so the remote address is field 2 and the state
            // field 3. The size check passes over the empty last line. Ports are four upper-case
            // hexadecimal digits, so 8080 would be looked for as 1F90.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 3 && fields[2] == remote.toLatin1() && fields[3] == "01")
                return true;
        }
        return false;
    }
};

} // namespace

// Cuts the link under a running transfer and expects the same item to complete after the link
// returns, without a retry() from the test.
TEST_F(DownloadsOverALink, ADownloadStalledByACutLinkPicksUpWhenTheLinkIsBack)
{
    SKIP_WITHOUT_SEPARATE_NETWORK(*this);
    const auto [asset, master] = startWithMaster("Long", "head", 1'000'000'000);
    // The helper's checks don't end the test by themselves, so a failed setup is caught here.
    ASSERT_FALSE(HasFailure());
    DXDownloadManager& queue = DXDownloadManager::sharedManager();
    queue.addDownloadItemsWithAssets({asset});

    // The agent is held while the link goes, so that the transfer is cut in its middle.
    int agent = 0;
    for (QObject* child : app().children()) {
        if (auto* link = dynamic_cast<DXDownloadInterface*>(child);
            link && waitUntil([&] { return files::totalSize(folders::downloads()) > 1000; }))
            agent = link->connection().peerProcessID();
    }
    // Has to precede the signal, since process 0 would mean the test's own group.
    ASSERT_NE(agent, 0) << "The download did not begin";
    ASSERT_EQ(::kill(agent, SIGSTOP), 0);
    const int port = asset->downloadURL().port();
    // Shows that a connection exists before the cut; without it, the later wait for its end could
    // succeed at once and prove nothing.
    ASSERT_TRUE(isTransferring(port));
    cut();
    ::kill(agent, SIGCONT);
    // The transfer stands still until the agent gives it up; its tries while the link is away are refused at once.
    ASSERT_TRUE(waitUntil([&] { return !isTransferring(port); }, 150s));
    // Only after the old connection is gone, so that the rest has to come over a new one.
    restore();
    ASSERT_TRUE(waitUntil([&] { return queue.downloadItems().value(0).downloadStatus == Completed; }, 90s))
        << qPrintable(queue.downloadItems().value(0).errorMessage);
    run("cmp", {paths::join(folders::downloads(), "Long.mov"), master});
}

// Here the link goes before any data has arrived. The item has to stay started while the server is
// out of reach, then complete by itself.
TEST_F(DownloadsOverALink, ADownloadThatTheCutLinkKeepsFromItsFirstByteBeginsWhenTheLinkIsBack)
{
    SKIP_WITHOUT_SEPARATE_NETWORK(*this);
    const client::AssetPtr asset = startWithMaster("Take", "take").asset;
    ASSERT_FALSE(HasFailure());

    // The agent is held while the item is made, and the link goes before the agent asks the server for a byte.
    int agent = 0;
    for (QObject* child : app().children()) {
        // Waits for the agent's process rather than for bytes, because nothing has been queued
        // yet.
        if (auto* link = dynamic_cast<DXDownloadInterface*>(child);
            link && waitUntil([&] { return link->connection().peerProcessID() != 0; }))
            agent = link->connection().peerProcessID();
    }
    ASSERT_NE(agent, 0);
    ASSERT_EQ(::kill(agent, SIGSTOP), 0);
    DXDownloadManager& queue = DXDownloadManager::sharedManager();
    // Queued while the agent is stopped, so it can't act on the request before the cut.
    queue.addDownloadItemsWithAssets({asset});
    ASSERT_TRUE(waitUntil([&] { return queue.downloadItems().size() == 1; }));
    cut();
    ::kill(agent, SIGCONT);
    ASSERT_TRUE(waitUntil([&] { return queue.downloadItems()[0].downloadStatus == Started; }));
    // A real pause, since the agent is a separate process and its tries take real time.
    std::this_thread::sleep_for(3s); // a few of its tries find no way to the server
    // Failing to reach the server must not count as a failed download.
    EXPECT_EQ(queue.downloadItems()[0].downloadStatus, Started) << qPrintable(queue.downloadItems()[0].errorMessage);
    restore();
    ASSERT_TRUE(waitUntil([&] { return queue.downloadItems()[0].downloadStatus == Completed; }, 60s))
        << qPrintable(queue.downloadItems()[0].errorMessage);
    EXPECT_EQ(contentOf(paths::join(folders::downloads(), "Take.mov")), "take");
}

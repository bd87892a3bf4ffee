/*
 * Works the sidebar end to end: rows are chosen, searched, renamed and dragged in the running
 * application, and the outcome is read back from the outline, the shared selection, the search
 * totals and the catalog. Each test begins with startWithLibrary(), as the nodes, counts and
 * catalog helpers all belong to the current library. Counts, sheets and catalog writes arrive
 * later than the action that caused them, so they are awaited with waitUntil() or found() before
 * being compared. Handlers that a test provides write into its local variables, and those are then
 * compared.
 */
#include "app/Sidebar/SidebarSearchFields.h"
#include "app/Sidebar/outline/SidebarTreeLoader.h"
#include "app/Sidebar/tests/SidebarFixture.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/Utils/PasteboardTypes.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXMediaCountService.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "controls/DXSlateSearchField.h"
#include "platform/Files.h"
#include "platform/PropertyList.h"
#include "tests/app/OtherClient.h"
#include "tests/client/SecondMachine.h"

using namespace client;
using namespace support;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

// Fills whichever search field is current and submits it with Return. It does not wait for the
// search, so callers read the total through found(), which does.
void searchFor(const QWidget& sidebar, const QString& text)
{
    DXSlateSearchField* field = sidebar.findChild<SidebarSearchFields*>()->currentField();
    field->setText(text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Names the row whose editor is already open. The editor must also close when the name is refused,
// so its disappearance is awaited in both cases. A failed ASSERT here leaves only this helper; the
// calling test goes on.
void typeName(const QWidget& outline, const QString& name)
{
    auto* editor = findControl<QLineEdit>(&outline);
    ASSERT_TRUE(editor);
    editor->setText(name);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !findControl<QLineEdit>(&outline); }));
    settle();
}

TEST_F(Sidebar, ShowsTheLibraryAndReopensItAsItWasLeft)
{
    startWithLibrary();
    // An empty node stands for the root, so its rows are the section headers.
    EXPECT_THAT(rowsOf({}), ElementsAre("Projects", "Live Folders", "Final Cut Pro Libraries", "Events",
                                        "Smart Media Boxes", "Devices"));
    EXPECT_EQ(rowsOf(section(SectionType::Events)).size(), 12);
    EXPECT_TRUE(outline().selectedOutlineItem().isEvent(EventType::AllMedia));

    const ProjectPtr day = addGroup(catalog().project(), "Day 1");
    // The id is kept as a string because the project objects belong to the first run; after the
    // restart the group is looked up again in the newly opened library.
    const QString cameraID = addGroup(day, "Camera A, with a name that is much too long")->id();
    catalog().addClips(1234, day);
    addProject("Trailer");
    required(library().liveFolderRegistry().addLiveFolderWithPath(makeFolder("Rushes")));
    required(required(library().fcpxMirror().addFCPXLibraryWithPath(makeFolder("Cut.fcpbundle"), "L"))
                 ->addFCPXEventWithName("Interviews", "E"));
    // The rows above were added through the catalog and its registries, not by sidebar commands,
    // so the sidebar is asked to catch up before it is checked.
    sidebar::sidebarUpdate();
    DXMediaCountService::sharedService().updateAll();
    EXPECT_TRUE(waitUntil([] { return event(EventType::Video).as<DXEventItem>()->totalSearchCount == 1234; }));
    // This selection is the one that has to survive both the collapsing of Events and the restart.
    choose(day);
    savePicture(&window(), "sidebar");

    preferences::setShowEventInSidebar(EventType::Map, false);
    EXPECT_THAT(rowsOf(section(SectionType::Events)), Not(Contains("Map")));
    const QRect header = outline().rectOfRow(section(SectionType::Events));
    // Ten pixels in from the right edge of the header, at half its height, lies its show or hide
    // button. The click collapses Events, and as the chosen group is not below that header, the
    // selection must stay.
    QTest::mouseClick(outline().viewport(), Qt::LeftButton, {}, {header.right() - 10, header.center().y()});
    EXPECT_EQ(selected(), SidebarNode(day));

    quit();
    start();
    ASSERT_TRUE(waitUntil([] { return DXAppData::sharedData().isConnected(); }));
    EXPECT_TRUE(outline().hasRow(library().projectWithID(cameraID)));
    // Events was left collapsed, so Trash has no row now.
    EXPECT_FALSE(outline().hasRow(event(EventType::Trash)));
    // Nothing has been chosen since the restart, so a total of 1234 means that the selection and
    // its search came back by themselves.
    EXPECT_EQ(found(), 1234);
}

TEST_F(Sidebar, AHeaderOffersShowOrHideOnlyUnderThePointer)
{
    startWithLibrary();
    using Button = DXSidebarGroupCellView::Button;
    const SidebarNode events = section(SectionType::Events);
    const SidebarNode devices = section(SectionType::Devices);
    // Events gets the current index and the focus, and Devices is collapsed, to show that neither
    // state brings out a button while the pointer is elsewhere.
    outline().setCurrentIndex(outline().tree().indexOf(events));
    outline().setFocus();
    outline().collapse(outline().tree().indexOf(devices));
    EXPECT_EQ(outline().showHideButtonStatus(events), Button::None) << "Not for the focus alone";
    EXPECT_EQ(outline().showHideButtonStatus(devices), Button::None) << "Not for a hidden section either";

    QWidget* viewport = outline().viewport();
    const QPoint onEvents = outline().rectOfRow(events).center();
    QTest::mouseMove(viewport, onEvents);
    ASSERT_TRUE(waitUntil([&] { return outline().showHideButtonStatus(events) == Button::Hide; }));
    EXPECT_EQ(outline().showHideButtonStatus(devices), Button::None);
    savePicture(&window(), "sidebar-header-under-the-pointer");

    const auto scroll = [&](Qt::ScrollPhase phase) {
        // Two pairs of deltas: 4 pixels, and the matching wheel angle of 30. The phase tells the
        // outline whether scrolling goes on or has ended. sendEvent() returns only after the event
        // is handled, so the button can be checked at once.
        QWheelEvent wheel(onEvents, viewport->mapToGlobal(onEvents), {0, -4}, {0, -30}, Qt::NoButton, Qt::NoModifier,
                          phase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
    };
    scroll(Qt::ScrollUpdate);
    EXPECT_EQ(outline().showHideButtonStatus(events), Button::None) << "Hidden while the rows scroll";
    // The pointer has not moved, so the end of the scroll alone must bring the button back.
    scroll(Qt::ScrollEnd);
    EXPECT_EQ(outline().showHideButtonStatus(events), Button::Hide);

    // Collapsed under the pointer, the header offers the other word; moved away, nothing.
    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      DXSidebarGroupCellView::showHideButtonRect(outline().rectOfRow(events)).center());
    EXPECT_EQ(outline().showHideButtonStatus(events), Button::Show);
    QTest::mouseMove(viewport, outline().rectOfRow(devices).center());
    ASSERT_TRUE(waitUntil([&] { return outline().showHideButtonStatus(devices) == Button::Show; }));
    EXPECT_EQ(outline().showHideButtonStatus(events), Button::None);
}

TEST_F(Sidebar, SelectionTextAndFiltersMakeTheSearch)
{
    startWithLibrary();
    const ProjectPtr project = catalog().project();
    const ProjectPtr group = addGroup(project, "Group");
    // The first two assets lie in the project itself, the next three in its group. The project
    // totals 4: beach, song, beach walk and city. The group totals 2, because old is trashed and
    // is found only under Trash.
    catalog().addAssets({{{"name", "beach"}}, {{"name", "song"}, {"fileext", "wav"}, {"flagged", true}}});
    catalog().addAssets({{{"name", "beach walk"}}, {{"name", "city"}}, {{"name", "old"}, {"trash", true}}}, group);

    const std::pair<SidebarNode, int> totals[] = {{project, 4},
                                                  {group, 2},
                                                  {section(SectionType::Projects), 4},
                                                  {section(SectionType::LiveFolders), 0},
                                                  {event(EventType::Audio), 1},
                                                  {event(EventType::Trash), 1},
                                                  {event(EventType::AllMedia), 4}};
    for (const auto& [node, total] : totals) {
        choose(node);
        EXPECT_EQ(found(), total) << qPrintable(node.name());
    }
    // The loop ended on All Media. Choosing that row again, choosing a section header and pressing
    // the video filter on an event must start no search, which shows as an unchanged tag.
    const qint64 tag = DXSearchCache::sharedCache().searchTagIndex();
    choose(event(EventType::AllMedia));
    choose(section(SectionType::Events));
    click(&view(), "video");
    EXPECT_EQ(DXSearchCache::sharedCache().searchTagIndex(), tag);
    EXPECT_TRUE(outline().selectedOutlineItem().isEvent(EventType::AllMedia));

    // A count of everything leaves a narrowed page alone.
    searchFor(view(), "beach");
    EXPECT_EQ(found(), 2);
    // Emitted by hand with 4, the total without the text, so a page that took the number over
    // would no longer report 2.
    emit DXMediaCountService::sharedService().counted(EventType::AllMedia, 4);
    EXPECT_EQ(found(), 2);

    // The text stays within a project's tree.
    choose(project);
    EXPECT_EQ(found(), 4);
    searchFor(view(), "beach");
    // The text is kept on the way from project to group, where it matches beach walk but not city.
    // Going on to All Media drops it, and the total is 4 again.
    choose(group);
    EXPECT_EQ(found(), 1);
    choose(event(EventType::AllMedia));
    EXPECT_EQ(found(), 4);

    choose(project);
    // Only song is audio. The second press switches the filter off, so that the next option is
    // measured alone: without the group's assets, beach and song remain.
    click(&view(), "audio");
    EXPECT_EQ(found(), 1);
    click(&view(), "audio");
    click(&view(), LocalizedString("sidebar.search.optionbutton.tooltip.searchmode.only.selectedcategory"));
    EXPECT_EQ(found(), 2);

    bool mapMode = false;
    content::setMapMode.provide(&view(), [&](bool on) { mapMode = on; });
    choose(event(EventType::Map));
    EXPECT_TRUE(mapMode);
    choose(project);
    EXPECT_FALSE(mapMode);
    // The handler refers to a local variable, so it is withdrawn before that goes out of scope.
    content::setMapMode.provide(nullptr, {});
}

TEST_F(Sidebar, MakesRenamesAndDragsProjectsAndGroups)
{
    startWithLibrary();
    const ProjectPtr project = catalog().project();
    // Runs a menu command that asks for a name in a sheet. The row turns up some time after
    // accept(), so callers wait for it themselves.
    const auto make = [&](const SidebarNode& at, CommandId command, const QString& name) {
        chooseFromMenu(at, commands::title(command));
        Sheet* sheet = waitForWindow();
        ASSERT_TRUE(sheet);
        fill(sheet, {}, name);
        sheet->accept();
    };
    make(project, CommandId::NewGroup, "Outer");
    ASSERT_TRUE(waitUntil([&] { return outline().hasRow(project->findGroupWithName("Outer")); }));
    make(project, CommandId::NewProject, "Second");
    ASSERT_TRUE(waitUntil([] { return selected().name() == "Second"; }));

    // A new project becomes the selection, which is how its node is obtained here. The node stays
    // valid through the rename and the moves below.
    const SidebarNode second = selected();
    QTest::keyClick(&outline(), Qt::Key_Return);
    typeName(outline(), "Trailer");
    // One name is blank, the other belongs to the neighbouring project. Neither may change the
    // list, which still reads Project, Trailer afterwards.
    for (const char* refused : {"  ", "Project"}) {
        chooseFromMenu(second, "Rename");
        typeName(outline(), refused);
    }
    EXPECT_THAT(presenter.takeAlert().toStdString(), HasSubstr("could not be renamed"));
    EXPECT_THAT(rowsOf(section(SectionType::Projects)), ElementsAre("Project", "Trailer"));

    EXPECT_TRUE(drag(second, project, Spot::Above));
    EXPECT_THAT(rowsOf(section(SectionType::Projects)), ElementsAre("Trailer", "Project"));
    EXPECT_EQ(outline().selectedOutlineItem(), second);

    const ProjectPtr outer = project->findGroupWithName("Outer");
    const ProjectPtr inner = addGroup(outer, "Inner");
    const ProjectPtr other = addGroup(project, "Other");
    // Three moves that must fail: a group into its own descendant, a group into another project,
    // and a group into the parent it already has.
    EXPECT_FALSE(drag(outer, inner));
    EXPECT_FALSE(drag(outer, second));
    EXPECT_FALSE(drag(inner, outer));

    choose(outer);
    // The group moves with what is below it: Inner keeps its row, the project's direct rows shrink
    // to Other, and the selection follows the moved group.
    EXPECT_TRUE(drag(outer, other));
    EXPECT_THAT(rowsOf(project), ElementsAre("Other"));
    EXPECT_TRUE(outline().hasRow(inner));
    EXPECT_EQ(outline().selectedOutlineItem(), SidebarNode(outer));

    // Outer already holds a group called Inner, so a second one of that name is turned away, this
    // time with an alert.
    EXPECT_FALSE(drag(addGroup(project, "Inner"), outer));
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("sidebar.message.existgroup"));
}

TEST_F(Sidebar, TakesDropsOfAssetsAndFiles)
{
    startWithLibrary();
    const ProjectPtr target = addProject("Target");
    const AssetList assets =
        catalog().addAssets({{{"name", "plain"}}, {{"name", "live"}, {"islivefolder", true}, {"livefolder", "F"}}});
    choose(catalog().project());

    // One drag can carry ordinary and live folder assets together, each kind as a property list of
    // ids under its own type. Flagged refuses this mixture, while a project takes both.
    QMimeData mixed;
    mixed.setData(pasteboard::kAsset, plist::serialize(QStringList{assets[0]->id()}));
    mixed.setData(pasteboard::kLiveFolderAsset, plist::serialize(QStringList{assets[1]->id()}));
    EXPECT_FALSE(drop(mixed, event(EventType::Flagged)));
    EXPECT_TRUE(drop(mixed, target));
    // Asks the catalog and not the current page, so the result does not depend on what is
    // selected.
    EXPECT_TRUE(waitUntil([&] { return count(search::RootCategory{target}) == 2; }));

    choose(target);
    EXPECT_TRUE(drop(mixed, event(EventType::Trash)));
    // Two assets were dropped, but only one of them is counted in the Trash.
    EXPECT_TRUE(waitUntil([] { return event(EventType::Trash).as<DXEventItem>()->totalSearchCount == 1; }));
    EXPECT_FALSE(event(EventType::Flagged).as<DXEventItem>()->showsCount()) << "Never counted more than none";
    // Set by hand, to take the total from 1 back to 0 without emptying the Trash.
    DXSidebarManager::sharedManager().setTotalSearchCount(EventType::Trash, 0);
    EXPECT_TRUE(event(EventType::Trash).as<DXEventItem>()->showsCount()) << "A count that falls to 0 shows \"0\"";

    QStringList imported;
    DXCorvixAction::importOptionActionWithURLs.provide(&view(), [&](const QStringList& paths, const ProjectPtr& into) {
        imported = paths + QStringList{into->name()};
    });
    QMimeData files;
    // Only the local file may reach the import; the web address is left out of the paths. An event
    // row refuses the drop altogether, since files need a project to go into.
    files.setUrls({QUrl::fromLocalFile("/card/a.mov"), QUrl("https://example.com/b.mov")});
    EXPECT_FALSE(drop(files, event(EventType::AllMedia)));
    EXPECT_TRUE(drop(files, target));
    EXPECT_THAT(imported, ElementsAre("/card/a.mov", "Target"));
}

TEST_F(Sidebar, CountsWhatAnotherUserAddsAndTrashes)
{
    startWithLibrary();
    const AssetPtr clip = catalog().addAsset({{"name", "Harbour"}});
    DXMediaCountService::sharedService().updateAll();
    // Returns the totals in the order of the given types, so one list comparison covers all four
    // rows at the same moment.
    const auto counts = [](const QList<EventType>& types) {
        QList<qint64> totals;
        for (const EventType type : types)
            totals << event(type).as<DXEventItem>()->totalSearchCount;
        return totals;
    };
    const QList<EventType> shown{EventType::AllMedia, EventType::Video, EventType::Image, EventType::Trash};
    // The baseline: the clip counts once in All Media and once in Video.
    ASSERT_TRUE(waitUntil([&] { return counts(shown) == QList<qint64>({1, 1, 0, 0}); }));

    // Nothing that this program does tells it of these.
    const support::OtherClient other;
    ASSERT_EQ(other.addImages(3), 0);
    // Three images make 1 + 3 = 4 in All Media and leave Video at 1. No update is requested after
    // the baseline, so the running count service has to notice by itself. On failure the message
    // shows the last totals.
    EXPECT_TRUE(waitUntil([&] {
        return counts(shown) == QList<qint64>({4, 1, 3, 0});
    })) << QVariant::fromValue(counts(shown)).toStringList().join(',').toStdString();
    ASSERT_EQ(other.update(clip, {{"trash", true}}), 0);
    // The trashed clip leaves both All Media (4 - 1 = 3) and Video (1 - 1 = 0), and appears in
    // Trash.
    EXPECT_TRUE(waitUntil([&] { return counts(shown) == QList<qint64>({3, 0, 3, 1}); }));
    savePicture(&window(), "sidebar-counts-of-another-user");
}

TEST_F(Sidebar, AnAssetDraggedOutOfTheTrashCountsAgain)
{
    startWithLibrary();
    const ProjectPtr day = addGroup(catalog().project(), "Day 1");
    const AssetList assets = catalog().addAssets({{{"name", "kept"}}, {{"name", "thrown away"}, {"trash", true}}});
    DXMediaCountService& counts = DXMediaCountService::sharedService();
    counts.stopService(); // only what the drop sets off counts again
    // A count on request still works while the service is stopped, and gives the starting point of
    // one kept and one trashed asset.
    counts.updateAll();
    const auto allAndTrash = [] {
        return std::pair(event(EventType::AllMedia).as<DXEventItem>()->totalSearchCount,
                         event(EventType::Trash).as<DXEventItem>()->totalSearchCount);
    };
    ASSERT_TRUE(waitUntil([&] { return allAndTrash() == std::pair<qint64, qint64>(1, 1); }));

    choose(event(EventType::Trash));
    QMimeData dragged;
    dragged.setData(pasteboard::kAsset, plist::serialize(QStringList{assets[1]->id()}));
    ASSERT_TRUE(drop(dragged, day));
    // Searches for the asset again instead of reading the object held by the test, so it sees what
    // the catalog stores. The drop has to do two things: lift the asset out of the Trash and put
    // it into the group.
    const auto isRestored = [&] {
        const LibraryPtr library = DXAppData::sharedData().currentLibrary();
        const AssetPtr stored =
            required(DXSearchManager::sharedManager().searchAssetWithLibrary(library, assets[1]->id()));
        return !stored->isDeleted() && stored->metaValue(u"group") == day->id();
    };
    EXPECT_TRUE(waitUntil(isRestored));
    EXPECT_TRUE(waitUntil([&] { return allAndTrash() == std::pair<qint64, qint64>(2, 0); }))
        << allAndTrash().first << ", " << allAndTrash().second;
    savePicture(&window(), "sidebar-restored-by-a-drop");
}

TEST_F(Sidebar, FollowsFinalCutItemsLiveFoldersAndDevices)
{
    startWithLibrary();
    const FCPXLibraryPtr cut = required(library().fcpxMirror().addFCPXLibraryWithPath(makeFolder("A.fcpbundle"), "A"));
    const FCPXEventPtr first = required(cut->addFCPXEventWithName("First", "E1"));
    const FCPXEventPtr last = required(cut->addFCPXEventWithName("Last", "E2"));
    // The end of an import selects the library it was about, before post() returns.
    NOTI_FCPX_IMPORT_COMPLETED.post(cut);
    EXPECT_EQ(selected(), SidebarNode(cut));
    EXPECT_TRUE(drag(first, last, Spot::Below));
    EXPECT_THAT(rowsOf(cut), ElementsAre("Last", "First"));
    chooseFromMenu(first, "Show the Library");
    // The command was given on an event, yet what is revealed is the path of the library that
    // contains it.
    EXPECT_TRUE(waitUntil([&] { return desktopSession.revealed == QStringList{cut->path()}; }));

    preferences::searchFCPXAnnotationMode.set(true);
    choose(section(SectionType::FCPXLibraries));
    searchFor(view(), "laugh");
    // In this mode the subject of the search is a list of event ids. They come in the order of the
    // rows, so the drag above puts E2 ahead of E1.
    EXPECT_THAT(DXSearchCache::sharedCache().subject<QStringList>(), ElementsAre("E2", "E1"));

    const LiveFolderPtr folder = required(library().liveFolderRegistry().addLiveFolderWithPath(makeFolder("Card")));
    // The folder vanishes from the disk while its row remains. The check is called directly, and
    // its finding shows up later as the scan status.
    ASSERT_OK(files::remove(folder->path()));
    view().findChild<SidebarTreeLoader*>()->checkLiveFolders();
    EXPECT_TRUE(waitUntil([&] { return folder->scanStatus() == ScanStatus::FolderOffline; }));

    DXSidebarManager& manager = DXSidebarManager::sharedManager();
    // A handler that does nothing, as the two devices below exist only as sidebar entries.
    sidebar::showDevice.provide(&view(), [](const SidebarDevicePtr&) {});
    for (const char* name : {"Camera", "Phone"})
        manager.deviceAdded(std::make_shared<SidebarDevice>(SidebarDevice{name, name}));
    choose(manager.cameraDeviceForUUID("Phone"));
    EXPECT_FALSE(commands::state(CommandId::Find).enabled);
    // Removing the selected device passes the selection to the one that is left, and after the
    // last to All Media. Find is disabled for a device and enabled again there.
    manager.deviceRemoved("Phone");
    EXPECT_EQ(selected().name(), "Camera");
    manager.deviceRemoved("Camera");
    EXPECT_TRUE(selected().isEvent(EventType::AllMedia));
    EXPECT_TRUE(commands::state(CommandId::Find).enabled);
}

TEST_F(Sidebar, RefusesChangesInAReadOnlyNetworkLibrary)
{
    startWithLibrary();
    const SecondMachine host({.shared = true});
    // Replaces the library that startWithLibrary() opened; the project below is therefore the one
    // shared by the other machine.
    openLibrary(host.connect());
    const ProjectPtr project = library().projects().first();

    EXPECT_THAT(rowsOf({}), Not(Contains("Devices")));
    EXPECT_THAT(menuOf(event(EventType::Trash)), IsEmpty());
    EXPECT_THAT(menuOf(project), Not(Contains(LocalizedString("sidebar.action.delete", project->name()))));
    // Unlike Delete, Rename stays in the menu, and the refusal comes as an alert once it is
    // chosen.
    chooseFromMenu(project, "Rename");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("meta.projectgroup.permission.deny"));
    // This drag would leave the project where it is, and still it brings the permission alert.
    EXPECT_FALSE(drag(project, project, Spot::Below));
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("meta.projectgroup.permission.deny"));
}

} // namespace

// Offers a movie and an FCPXML file in turn to the section header. The result of each drop is
// ignored; the names that reach the handler decide, and only the second may be among them.
TEST_F(Sidebar, TakesAnFCPXMLFileOnTheFinalCutProSection)
{
    startWithLibrary();
    QStringList dropped;
    sidebar::dragFCPXXMLInFCPXLibraries.provide(&view(), [&](const QMimeData& data) {
        dropped << data.urls().first().fileName();
        return true;
    });
    for (const char* name : {"Show.mov", "Show.fcpxml"}) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(support::makeFile(name))});
        drop(data, section(SectionType::FCPXLibraries));
    }
    EXPECT_EQ(dropped, QStringList{"Show.fcpxml"});
}

/*
 * Checks the trees a library keeps beside its assets: projects and groups, live folders, and the
 * mirror of Final Cut libraries. Most tests change a tree through one library object and then load
 * it through another made from the same entry, so they see what was stored and not what the first
 * object remembers. The second object can also be given the network type, which sends its edits
 * through the server or has them refused. Trees are compared as one-line outlines, and refusals by
 * their error codes.
 */
#include "catalog-client/core/ClientNotifications.h"
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXSearchManager.h"
#include "tests/client/TestClient.h"

#include <csignal>
#include <sys/resource.h>

using namespace client;
using namespace support;

namespace {

/// A tree in one line: "A(x y) B".
QString outline(const QList<ProjectPtr>& nodes)
{
    // Children keep their order, so comparing two outlines compares order as well as nesting.
    QStringList parts;
    for (const ProjectPtr& node : nodes) {
        const QString below = outline(node->childGroups());
        // The explicit QString gives both arms of the conditional the same type, even where '+'
        // yields a string-builder expression.
        parts.append(below.isEmpty() ? node->name() : QString(node->name() + '(' + below + ')'));
    }
    return parts.join(' ');
}

/// The same library as another client sees it, with nothing loaded.
LibraryPtr otherViewOf(const LibraryPtr& library, LibraryType type = LibraryType::Local)
{
    // Only the type is changed in the copied entry. The new object then shares the connection of
    // the old one, so both talk to the same server as the same user.
    QVariantMap entry = library->libDictionary();
    entry.insert("type", static_cast<int>(type));
    const LibraryPtr view = DXLibrary::libraryWithDictionary(entry);
    view->setConnection(library->connection());
    return view;
}

// Loads through a new view each time, so a change that was made only in memory doesn't show up
// here.
QString storedOutline(const LibraryPtr& library)
{
    return outline(required(otherViewOf(library)->projectTree().loadProjects()));
}

/// Makes this process's writes fail while it lives, as on a full disk.
class FullDisk {
public:
    FullDisk()
    {
        // Writing past the file size limit raises this signal, which ends the process by default.
        // Once it is ignored, the write fails with an error that the code under test can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        // Only the soft limit drops to zero. The hard limit stays, because a process without
        // privileges could not raise it again in the destructor. The limit counts for files and
        // not for sockets, so requests to the server still go out.
        const rlimit none{0, m_before.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() { ::setrlimit(RLIMIT_FSIZE, &m_before); }

private:
    rlimit m_before{};
};

/// Runs against a library whose file we write, and against one whose server does.
class ProjectEdits : public testing::TestWithParam<LibraryType> {
protected:
    // The members below are initialised in this order and build on each other: the view needs the
    // catalog, the tree belongs to the view, and `first` comes from loading that tree.
    TestClient catalog;
    const LibraryPtr library = otherViewOf(catalog.library(), GetParam());
    ProjectTree& tree = library->projectTree();
    const ProjectPtr first = required(tree.loadProjects()).first();
    // The code for a taken name depends on who does the writing: 10002 for the local type, 45 when
    // the server answers.
    const int nameTaken = GetParam() == LibraryType::Local ? 10002 : 45;
};

TEST_P(ProjectEdits, AMoveChangesTheHashAndOtherClientsSeeIt)
{
    ASSERT_OK(first->rename("A"));
    ASSERT_OK(tree.addProjectWithName("B"));
    // The third project goes through the variant that reports to a callback, so both ways of
    // adding are covered.
    ASSERT_OK(await<ProjectPtr>([&](auto done) { tree.addProjectWithName("C", nullptr, done); }));

    const LibraryPtr other = catalog.library();
    // An index names a gap in the list as it stands before the move. In "A B C", dropping A at 2
    // puts it before C, giving "B A C". Dropping it at 1 then leaves the order alone, 3 is the
    // end, and 0 the front. The drop that changes nothing must still give a new hash.
    const QList<std::pair<int, QString>> dropsOfA{{2, "B A C"}, {1, "B A C"}, {3, "B C A"}, {0, "A B C"}};
    for (const auto& [index, order] : dropsOfA) {
        const QString before = library->projectHashValue();
        ASSERT_OK(tree.moveItem(first, index));
        EXPECT_EQ(outline(tree.projects()), order);
        EXPECT_NE(library->projectHashValue(), before);
        // A plain search result carries the project hash, which tells another client that its tree
        // is out of date before it reloads.
        const auto page = required(DXSearchManager::sharedManager().searchAssetWithLibrary(other, SearchRequest{}));
        EXPECT_EQ(page.projectHashValue, library->projectHashValue());
        EXPECT_EQ(outline(required(other->projectTree().loadProjects())), order);
    }
    // Three projects have gaps 0 to 3, so 4 is out of range.
    EXPECT_EQ(errorCode(tree.moveItem(first, 4)), 10001);
    // Reloading several times must keep the object for a known id, or pointers held elsewhere
    // would go stale.
    EXPECT_EQ(other->projects().first(), catalog.project());
}

TEST_P(ProjectEdits, GroupsAreAddedRenamedAndMovedButNeverIntoThemselves)
{
    const ProjectPtr day = required(first->addGroupWithName("day"));
    // Names that differ only in case may stand side by side.
    const ProjectPtr night = required(first->addGroupWithName("Day"));
    const ProjectPtr take = required(day->addGroupWithName("take"));
    EXPECT_EQ(errorCode(tree.addProjectWithName("Project")), nameTaken);
    // Blanks around a name are ignored when it is compared, and a name of blanks alone counts as
    // empty.
    EXPECT_EQ(errorCode(tree.addProjectWithName(" Project ")), nameTaken);
    EXPECT_EQ(errorCode(night->rename(" day ")), nameTaken);
    EXPECT_EQ(errorCode(night->rename("  ")), 10000);
    EXPECT_EQ(errorCode(first->addGroupWithName("day")), nameTaken);
    EXPECT_EQ(errorCode(night->rename("day")), nameTaken);
    EXPECT_EQ(errorCode(night->rename("")), 10000);
    ASSERT_OK(night->rename("night"));

    // `take` lies inside `day`, so this move would cut the branch off from the root; moving a
    // group into itself is the shortest form of the same loop.
    EXPECT_EQ(errorCode(first->moveItem(day, 0, take)), 10001);
    EXPECT_EQ(errorCode(first->moveItem(day, 0, day)), 10001);
    ASSERT_OK(first->moveItem(night, 0));
    EXPECT_EQ(storedOutline(library), "Project(night day(take))");
    ASSERT_OK(first->moveItem(day, 0, night));
    EXPECT_EQ(outline(tree.projects()), "Project(night(day(take)))");
    EXPECT_EQ(storedOutline(library), "Project(night(day(take)))");
    // The root counts as level 0, so with night at 1 and day at 2, take is at 3. It was never
    // moved itself, which shows that levels follow the parent.
    EXPECT_EQ(take->level(), 3);
    EXPECT_EQ(take->rootProject(), first);
}

INSTANTIATE_TEST_SUITE_P(, ProjectEdits, testing::Values(LibraryType::Local, LibraryType::Network));

class LibraryTrees : public testing::Test {
protected:
    TestClient catalog;
    const LibraryPtr library = catalog.library();
    const ProjectPtr project = catalog.project();
};

TEST_F(LibraryTrees, ALocalChangeKeepsWhatANetworkClientAddedMeanwhile)
{
    const ProjectPtr group = required(project->addGroupWithName("mine"));
    // The server writes this project, so the tree that `library` holds is now behind. The next
    // local change has to take it in before saving, or "Theirs" would be lost.
    ASSERT_OK(otherViewOf(library, LibraryType::Network)->projectTree().addProjectWithName("Theirs"));
    ASSERT_OK(group->addGroupWithName("inner"));
    EXPECT_EQ(storedOutline(library), "Project(mine(inner)) Theirs");

    // A record from the registry knows the hash, but not the tree.
    ASSERT_OK(otherViewOf(library)->projectTree().addProjectWithName("Third"));
    EXPECT_EQ(storedOutline(library), "Project(mine(inner)) Theirs Third");
}

TEST_F(LibraryTrees, AChangeThatCannotBeSavedIsUndone)
{
    const ProjectPtr second = required(library->projectTree().addProjectWithName("Second"));
    const ProjectPtr group = required(project->addGroupWithName("group"));
    const QString hash = library->projectHashValue();
    QList<int> codes;
    {
        // The block keeps the limit short: the codes are gathered inside and checked after it,
        // when this process can write files again.
        const FullDisk full;
        codes = {errorCode(library->projectTree().moveItem(second, 0)), errorCode(project->moveItem(group, 0, second)),
                 errorCode(group->rename("other")), errorCode(project->addGroupWithName("new")),
                 errorCode(project->removeGroup(group))};
    }
    // Round brackets make this a list of five entries of 10003, one for each refused change.
    EXPECT_EQ(codes, QList<int>(5, 10003));
    EXPECT_EQ(outline(library->projects()), "Project(group) Second");
    // The failed removal must put back the same object, both in the lookup by id and under its
    // parent.
    EXPECT_EQ(library->projectWithID(group->id()), group);
    EXPECT_EQ(group->parent(), project);
    EXPECT_EQ(library->projectHashValue(), hash);
}

TEST_F(LibraryTrees, OnlyAnEmptyLocalProjectCanBeRemoved)
{
    const ProjectPtr empty = required(library->projectTree().addProjectWithName("Empty"));
    const ProjectPtr deep = required(required(project->addGroupWithName("a"))->addGroupWithName("b"));
    catalog.addAsset({{"fileext", "wav"}}, deep);
    // Switches audio off in searches. The wav two levels down must still count when the project is
    // tested for emptiness, so that test can't lean on the current search filter.
    DXSearchManager::sharedManager().setSearchAssetTypeKey("audio", false);

    EXPECT_EQ(errorCode(library->projectTree().removeProject(project)), 10004);
    EXPECT_EQ(errorCode(otherViewOf(library, LibraryType::Network)->projectTree().removeProject(empty)), 10005);
    EXPECT_OK(library->projectTree().removeProject(empty));
    // The caller still holds the removed project, but it no longer accepts groups.
    EXPECT_EQ(errorCode(empty->addGroupWithName("late")), 10001);
    // A group is treated differently from a project: it goes although it holds an asset, and the
    // call is made on the root rather than on its direct parent.
    EXPECT_OK(project->removeGroup(deep));
    EXPECT_EQ(storedOutline(library), "Project(a)");
}

TEST_F(LibraryTrees, AProjectIsFoundByItsIDWhereverTheListHasMovedIt)
{
    ProjectTree& tree = library->projectTree();
    const ProjectPtr second = required(tree.addProjectWithName("Second"));
    const ProjectPtr third = required(tree.addProjectWithName("Third"));
    // Looking the project up before the move matters, since a position remembered here would be
    // wrong afterwards.
    EXPECT_EQ(tree.projectWithID(third->id()), third);
    ASSERT_OK(tree.moveItem(third, 0));
    EXPECT_EQ(tree.projectWithID(third->id()), third);
    EXPECT_EQ(tree.projectWithID(project->id()), project);
    ASSERT_OK(tree.removeProject(second));
    EXPECT_EQ(tree.projectWithID(second->id()), nullptr);
    ASSERT_OK(tree.addProjectWithName("Fourth"));
    const QList<ProjectPtr> reloaded = required(tree.loadProjects());
    // The order comes about as "Third Project Second" after the move, "Third Project" after the
    // removal, and Fourth at the end.
    ASSERT_EQ(outline(reloaded), "Third Project Fourth");
    for (const ProjectPtr& each : reloaded)
        EXPECT_EQ(tree.projectWithID(each->id()), each);
}

TEST_F(LibraryTrees, LiveFoldersFollowRenamesAndMovesOnDisk)
{
    LiveFolderRegistry& registry = library->liveFolderRegistry();
    EXPECT_TRUE(required(registry.loadLiveFolders()).isEmpty());
    const QString top = makeFolder("cards");
    const LiveFolderPtr root = required(registry.addLiveFolderWithPath(top));
    EXPECT_EQ(errorCode(registry.addLiveFolderWithPath(top)), 10002);
    EXPECT_EQ(errorCode(otherViewOf(library, LibraryType::Network)->liveFolderRegistry().addLiveFolderWithPath(top)),
              10005);
    // Set before any subfolder exists, so that the folders added below, down to `inner`, can be
    // seen to inherit the role.
    ASSERT_OK(root->changeUseFCPXAudioRoles(true, true, "Dialogue"));
    const LiveFolderPtr b = required(root->addSubFolderWithPath(makeFolder("cards/B")));
    const LiveFolderPtr a = required(root->addSubFolderWithPath(makeFolder("cards/a")));
    const LiveFolderPtr inner = required(a->addSubFolderWithPath(makeFolder("cards/a/inner")));
    // Lists the stored folders below the top one, with the path of the top cut off to keep the
    // expectations short.
    const auto storedPaths = [&] {
        const LibraryPtr view = otherViewOf(library);
        QStringList paths;
        for (const LiveFolderPtr& folder : required(view->liveFolderRegistry().loadLiveFolders()).at(0)->descendants())
            paths.append(folder->path().mid(top.size()));
        return paths.join(' ');
    };
    // Sorted without regard to case: B was added first and has the lower character code, yet "/a"
    // leads.
    EXPECT_EQ(storedPaths(), "/a /a/inner /B");
    EXPECT_EQ(inner->audioRoles(), "Dialogue");

    // Renaming a folder must rewrite the paths below it too, and sort the list anew.
    ASSERT_OK(registry.renameLiveSubFolderWithFileID(a->fileID(), "z", root));
    EXPECT_EQ(storedPaths(), "/B /z /z/inner");
    ASSERT_OK(registry.moveLiveSubFolderWithFileID(a->fileID(), top + "/B/y", root));
    EXPECT_EQ(storedPaths(), "/B /B/y /B/y/inner");
    // The target path is already taken by the folder moved there a moment ago. That one gives way,
    // and `inner` becomes the only child of `b`.
    ASSERT_OK(registry.moveLiveSubFolderWithFileID(inner->fileID(), top + "/B/y", root));
    EXPECT_EQ(storedPaths(), "/B /B/y");
    EXPECT_EQ(b->subFolders(), QList{inner});
    // A target outside the top folder takes the folder out of the tree.
    ASSERT_OK(registry.moveLiveSubFolderWithFileID(inner->fileID(), "/outside/y", root));
    EXPECT_EQ(storedPaths(), "/B");

    ASSERT_OK(registry.removeLiveFolderWithPath(top));
    EXPECT_TRUE(required(registry.loadLiveFolders()).isEmpty());
}

TEST_F(LibraryTrees, ScanRequestsAndStatesTravelThroughTheServer)
{
    const LiveFolderPtr root = required(library->liveFolderRegistry().addLiveFolderWithPath(makeFolder("cards")));
    const LiveFolderPtr sub = required(root->addSubFolderWithPath(makeFolder("cards/a")));
    // Set on the local object only; the remote view has objects of its own and can learn of it
    // only through the server.
    sub->setScanStatus(ScanStatus::Scanning);
    std::optional<std::pair<LiveFolderPtr, QString>> request;
    QObject context;
    DXLiveFolderManualScanNotification.observe(&context, [&](const LiveFolderPtr& folder, const QString& name) {
        request = {folder, name};
    });

    const LibraryPtr remote = otherViewOf(library, LibraryType::Network);
    // The folders must be loaded first, because the status update needs objects to write to.
    ASSERT_OK(remote->liveFolderRegistry().loadLiveFolders());
    remote->liveFolderRegistry().updateScanStausForLiveFolders();
    EXPECT_EQ(remote->liveFolderWithID(sub->id())->scanStatus(), ScanStatus::Scanning);

    ASSERT_OK(remote->liveFolderRegistry().requestManualScanForLiveFolder(sub->id(), "a.mov"));
    // The request goes round by the server and comes back as a notification, so it has to be
    // waited for.
    ASSERT_TRUE(waitUntil([&] { return request.has_value(); }));
    // The observer gets the local folder object, not the one the remote view asked with.
    EXPECT_EQ(request->first, sub);
    EXPECT_EQ(request->second, "a.mov");
}

TEST_F(LibraryTrees, TheFinalCutMirrorKeepsNamesOrderAndIdentity)
{
    FCPXMirror& mirror = library->fcpxMirror();
    EXPECT_TRUE(required(mirror.loadFCPXLibraries()).isEmpty());
    const FCPXLibraryPtr bundle = required(mirror.addFCPXLibraryWithPath("/Movies/Trip.fcpbundle", "L"));
    EXPECT_EQ(bundle->name(), "Trip");
    const FCPXEventPtr monday = required(bundle->addFCPXEventWithName("Monday", "E1"));
    const FCPXEventPtr tuesday = required(bundle->addFCPXEventWithName("Tuesday", "E2"));
    // Reloads while `bundle` and `tuesday` are held, so the edits that follow only work if those
    // objects stay part of the tree.
    ASSERT_OK(mirror.loadFCPXLibraries());
    // The accent is a separate combining character here, while the lookups below use the single
    // character U+00E9. The two spellings must count as one name.
    ASSERT_OK(tuesday->addFCPXMulticamWithName(u"Cafe\u0301"_qs, "M", MulticamType::SyncClip));
    ASSERT_OK(bundle->moveFCPXEvent(tuesday, 0));
    ASSERT_OK(bundle->rename("Holiday"));

    const LibraryPtr view = otherViewOf(library, LibraryType::Network);
    const FCPXLibraryPtr stored = required(view->fcpxMirror().loadFCPXLibraries()).at(0);
    EXPECT_EQ(stored->name(), "Holiday");
    EXPECT_EQ(stored->eventIDs(), (QStringList{"E2", "E1"}));
    const FCPXEventPtr event = view->fcpxEventWithID("E2");
    ASSERT_TRUE(view->fcpxMulticamWithID("M"));
    EXPECT_EQ(event->fcpxMulticamWithName(u"Caf\u00e9"_qs, MulticamType::SyncClip, "E2"),
              view->fcpxMulticamWithID("M"));
    // The type is part of the match, so the same name under another type finds nothing.
    EXPECT_FALSE(event->fcpxMulticamWithName(u"Caf\u00e9"_qs, MulticamType::Multicam, "E2"));
    EXPECT_EQ(errorCode(event->rename("Other")), 10005);

    ASSERT_OK(bundle->removeFCPXEvent(monday));
    EXPECT_EQ(errorCode(monday->rename("Gone")), 10001);
    ASSERT_OK(mirror.removeFCPXLibrary(bundle));
    EXPECT_TRUE(required(view->fcpxMirror().loadFCPXLibraries()).isEmpty());
}

} // namespace

/*
 * Checks a folder watcher at two levels. The DXWatchManager tests call decideComplete() directly
 * and move the clock by hand, so no real time has to pass. The WatchFolderAgent tests lay out
 * files first, then call start(), which connects to the real agent and answers its questions in
 * place of the application. What the agent does shows in two places: the fixture's list of
 * accepted imports, and the "failed" folder inside the inbox. The agent works at its own pace, so
 * these tests wait for a condition before they compare results.
 */
#include "agents/watch-folder/DXWatchManager.h"
#include "platform/Files.h"
#include "platform/Guarded.h"
#include "platform/NativePath.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/PropertyList.h"
#include "platform/link/Connection.h"
#include "service-links/agent-links/WatcherProtocol.h"
#include "tests/support/TestSupport.h"

using namespace support;

namespace {

// One accepted import question, cut down to the arguments that the tests compare.
struct Import {
    QString path;
    QString project;
    QVariantMap metadata;
};

/// Plays the application for the real agent. It refuses files whose name begins with "bad".
class WatchFolderAgent : public testing::Test {
protected:
    // Every handler has to be in the endpoint before toService() receives it. The folder is
    // captured by value because the agent asks for it after this call has returned.
    void start(const DXWatchFolder& folder)
    {
        namespace questions = DXWatcherFromProtocol;
        ipc::Endpoint application;
        application.exports.on(questions::watchFolders,
                               [folder] { return QVariantList{folder.watchFolderDictionary()}; });
        // Each library id gets the same answer, so the "db" that the tests pass is arbitrary.
        application.exports.on(questions::pathWithLibraryID, [this](const QString&) { return masters; });
        application.exports.on(questions::isDRMContent, [](const QString& path) { return path.endsWith(".m4p"); });
        application.exports.on(questions::importWithPath,
                               [this](const QString& path, const QString&, const QString& project, const QString&,
                                      const QVariantMap& metadata, int, const QString&, bool) {
                                   // A refused file returns before the list is touched, so the
                                   // size of `imports` counts accepted files only.
                                   if (paths::fileName(path).startsWith("bad"))
                                       return questions::ImportOutcome{false, path, "Not a movie"};
                                   imports.with([&](QList<Import>& all) { all.append({path, project, metadata}); });
                                   return questions::ImportOutcome{true, {}, {}};
                               });
        agent = ipc::Connection::toService(kWatcherServiceName, application);
        // The short interval is sent ahead of the start, to keep the waits in the tests brief.
        agent->send(DXWatcherServiceProtocol::setCheckInterval, 0.1);
        agent->send(DXWatcherServiceProtocol::start);
    }

    // Waits for the log alone and then expects the file beside it at once, so the agent must have
    // moved the file by the time its log can be seen. The checks do not end the test: after a
    // timeout the caller still gets whatever contentOf() returns.
    QByteArray logOf(const QString& name) const
    {
        const QString log = paths::join(inbox, "failed", name + ".log");
        EXPECT_TRUE(waitUntil([&] { return files::exists(log); })) << qPrintable(name);
        EXPECT_TRUE(files::exists(paths::join(inbox, "failed", name)));
        return contentOf(log);
    }

    const QString inbox = makeFolder("inbox");
    const QString masters = makeFolder("masters");
    Guarded<QList<Import>> imports;
    // Declared last and so destroyed first: the handlers use `masters` and `imports`, which must
    // outlive the connection.
    ipc::ConnectionPtr agent;
};

} // namespace

TEST(DXWatchManager, AnItemIsCompleteOnceItHasStayedTheSameForTheLatency)
{
    const QList<DXWatchFolder> folders{{.path = makeFolder("inbox")}};
    agents::DXWatchManager detector(scratchPath("handled.plist"));
    // Written once and never changed. By the third round it has been the same for 12 seconds,
    // longer than the 11 that suffice below, so the empty results also show that hidden files are
    // skipped.
    makeFile("inbox/.hidden");
    // Sizes 1 to 4 are seen at 0, 6, 12 and 18 seconds. Each change has to restart the wait, or
    // the items would be complete before the loop ends.
    for (int size = 1; size <= 4; ++size) {
        makeFile("inbox/clip.mov", QByteArray(size, 'x'));
        makeFile("inbox/plain folder/a.mov", QByteArray(size, 'x'));
        makeFile("inbox/talk.key/Data/slide", QByteArray(size, 'x'));
        EXPECT_TRUE(detector.decideComplete(folders).isEmpty());
        Clock::advance(6s);
    }
    // At 24 seconds the last change is 6 seconds old, which is too recent; 5 more make it 11,
    // which is enough.
    EXPECT_TRUE(detector.decideComplete(folders).isEmpty());
    Clock::advance(5s);
    EXPECT_EQ(detector.decideComplete(folders).size(), 3) << "the package, the file, and the file in a folder";

    // Opened but not written to, so size and content stay as they were and only the open handle
    // can hold the package back. It stays open to the end of the test.
    QFile writer(scratchPath("inbox/talk.key/Data/slide"));
    ASSERT_TRUE(writer.open(QIODevice::Append));
    detector.options.useLSOF = true;
    EXPECT_EQ(detector.decideComplete(folders).size(), 2);

    // Of the three items these two are now handled and the package is still open in `writer`,
    // which leaves none.
    detector.markHandled(scratchPath("inbox/clip.mov"));
    detector.markHandled(scratchPath("inbox/plain folder/a.mov"));
    EXPECT_TRUE(detector.decideComplete(folders).isEmpty());
}

TEST(DXWatchManager, ANameThatIsNotUTF8IsFoundAndStaysHandled)
{
    const QList<DXWatchFolder> folders{{.path = makeFolder("inbox")}};
    agents::DXWatchManager detector(scratchPath("handled.plist"));
    // The byte 0xFF cannot occur in UTF-8, so the name is put together as bytes and then decoded.
    // The resulting string must lead back to the same file, both for the write here and for
    // markHandled() below.
    const QString odd = NativePath::decode(NativePath(folders[0].path).bytes() + "/odd\377.mov");
    ASSERT_OK(files::write(odd, "x"));
    // The first call only makes the file known; its wait counts from here.
    EXPECT_TRUE(detector.decideComplete(folders).isEmpty());
    Clock::advance(11s);
    const QList<agents::DXWatchItem> complete = detector.decideComplete(folders);
    ASSERT_EQ(complete.size(), 1);
    EXPECT_EQ(complete[0].itemPath, odd);

    detector.markHandled(odd);
    EXPECT_TRUE(detector.decideComplete(folders).isEmpty());
    EXPECT_TRUE(detector.decideComplete(folders).isEmpty()) << "it is still there, so it stays handled";
}

TEST_F(WatchFolderAgent, MovesFilesIntoTheLibraryAndSetsFailuresAside)
{
    // These take the names that two of the new files would get, which forces the agent to number
    // them.
    makeFile("masters/clip.mov", "an earlier one");
    makeFile("masters/notes", "earlier notes");
    for (const char* name : {"bad.mov", "clip.mov", "notes", "song.m4p", "A001.R3D"})
        makeFile(paths::join("inbox", name));
    ASSERT_OK(files::write(NativePath::decode(NativePath(inbox).bytes() + "/odd\377.mov"), "x"));
    start({.path = inbox, .library = "db"});

    // This text is the fixture's own answer to the import, passed on into the log. The next two
    // reasons come from the agent.
    EXPECT_EQ(logOf("bad.mov"), "Not a movie");
    EXPECT_EQ(logOf("song.m4p"), "Copy protected file is not imported");
    EXPECT_TRUE(logOf("A001.R3D").startsWith("The RED file is not supported."));
    ASSERT_TRUE(waitUntil([&] { return imports.get().size() == 3; }));
    QList<Import> imported = imports.get();
    // The order in which files are imported is not fixed. Sorted by path, "clip 1.mov" comes
    // before "notes 1." and that before the odd name.
    std::ranges::sort(imported, {}, &Import::path);
    EXPECT_EQ(imported[0].path, masters + "/clip 1.mov");
    EXPECT_EQ(imported[0].metadata["importfrompath"], inbox + "/clip.mov");
    EXPECT_EQ(imported[1].path, masters + "/notes 1.") << "as an import from the application names it";
    EXPECT_EQ(imported[2].path, masters + QStringView(u"/odd\uFFFD.mov").toString())
        << "named as the catalog stores it";
    EXPECT_EQ(contentOf(masters + "/clip.mov"), "an earlier one");
    // The three imported files must be gone from the inbox as well, so they were moved and not
    // copied.
    EXPECT_EQ(*files::list(inbox), QStringList{"failed"});
}

TEST_F(WatchFolderAgent, FilesInFoldersAreImportedAndLinksSetAsideWithWhy)
{
    const QString secret = makeFile("secret.mov", "not for the library");
    makeFile("inbox/Card/Day 1/take.mov", "a take");
    // Lies where the agent puts its failures, so it must be neither imported nor replaced.
    makeFile("inbox/failed/kept.mov", "set aside before");
    ASSERT_OK(files::makeLink(inbox + "/link.mov", secret));
    ASSERT_OK(files::makeLink(inbox + "/Card/gone.mov", scratchPath("nowhere.mov")));
    start({.path = inbox, .library = "db"});

    EXPECT_TRUE(logOf("link.mov").startsWith("A link is not imported"));
    // The link was in "Card", but it is set aside directly under "failed", without that folder.
    const QString goneLog = inbox + "/failed/gone.mov.log";
    ASSERT_TRUE(waitUntil([&] { return files::exists(goneLog); }));
    EXPECT_TRUE(contentOf(goneLog).startsWith("A link is not imported"));
    EXPECT_TRUE(files::isLink(inbox + "/failed/gone.mov")) << "a link that leads nowhere is set aside as well";
    ASSERT_TRUE(waitUntil([&] { return imports.get().size() == 1; }));
    EXPECT_EQ(imports.get()[0].metadata["importfrompath"], inbox + "/Card/Day 1/take.mov");
    EXPECT_EQ(contentOf(imports.get()[0].path), "a take");
    EXPECT_EQ(contentOf(secret), "not for the library");
    EXPECT_EQ(contentOf(inbox + "/failed/kept.mov"), "set aside before");
    // The wait above ends at the first import. A link or kept.mov taken by mistake could still
    // follow, so the count is repeated after a pause.
    settle();
    EXPECT_EQ(imports.get().size(), 1);
}

TEST_F(WatchFolderAgent, ASidecarNamesOnlyAFileOfItsOwnFolder)
{
    const QString secret = makeFile("secret.txt");
    makeFile("inbox/clip.mov");
    makeFile("inbox/unnamed.mov");
    ASSERT_OK(files::makeLink(inbox + "/link.mov", secret));
    // Three sidecars: one points out of the folder, one names a link that leads out of it, and one
    // names a plain file. No sidecar names unnamed.mov, which must therefore stay where it is.
    ASSERT_OK(plist::write(inbox + "/a.plist", QVariantMap{{"filename", "../secret.txt"}}));
    ASSERT_OK(plist::write(inbox + "/b.plist", QVariantMap{{"filename", "link.mov"}}));
    ASSERT_OK(plist::write(
        inbox + "/c.plist",
        QVariantMap{{"filename", "clip.mov"}, {"projectid", "P2"}, {"metadata", QVariantMap{{"rating", 4}}}}));
    const QString store = makeFolder("store");
    // The folder is set up with "P1" while c.plist says "P2"; the import must carry the sidecar's
    // value.
    start({inbox, "db", "P1", {}, DXWatchFolder::WatchType::Sidecar, DXWatchFolder::ImportType::Reference, store});

    EXPECT_TRUE(logOf("a.plist").contains("not a plain file name"));
    EXPECT_TRUE(logOf("b.plist").startsWith("file not exist"));
    // Once the sidecar is gone the import is expected without a further wait, so the agent may
    // remove it only after the application has answered.
    ASSERT_TRUE(waitUntil([&] { return !files::exists(inbox + "/c.plist"); }));
    ASSERT_EQ(imports.get().size(), 1);
    const Import import = imports.get()[0];
    EXPECT_EQ(import.project, "P2");
    EXPECT_EQ(import.metadata["rating"], 4);
    EXPECT_EQ(import.metadata["importfrompath"], store + "/clip.mov");
    EXPECT_TRUE(files::exists(secret) && files::exists(inbox + "/unnamed.mov"));
}

TEST_F(WatchFolderAgent, AFolderThatIsADiskOfItsOwnIsWatchedToo)
{
    // Gives -1 when the program could not be run, so that this differs from success just as a
    // failed mount does.
    const auto exitStatusOf = [](const QString& program, const QStringList& arguments) {
        const auto outcome = Process::run({.program = program, .arguments = arguments});
        return outcome ? outcome->exitStatus : -1;
    };
    if (exitStatusOf("mount", {"-t", "tmpfs", "-o", "size=4m", "tmpfs", inbox}) != 0)
        GTEST_SKIP() << "Mounting a file system is not permitted here.";
    // Set up only after the mount has succeeded, and run on every way out, a failed assertion
    // included. A lazy unmount works even while the agent still has the folder in use.
    const auto unmount = qScopeGuard([&] { EXPECT_EQ(exitStatusOf("umount", {"--lazy", inbox}), 0); });
    // Has to follow the mount, which would otherwise hide the file.
    makeFile("inbox/clip.mov", "a clip");
    start({.path = inbox, .library = "db"});
    ASSERT_TRUE(waitUntil([&] { return imports.get().size() == 1; }));
    // The inbox and `masters` are now on different file systems, where a plain rename fails, so
    // the content shows that the file came across whole.
    EXPECT_EQ(contentOf(imports.get()[0].path), "a clip");
    // The fixture would keep the connection until after the unmount, so it is let go here first.
    agent.reset();
}

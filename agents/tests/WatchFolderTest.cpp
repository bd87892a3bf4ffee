#include "agents/watch-folder/DXWatchManager.h"
#include "platform/Files.h"
#include "platform/Guarded.h"
#include "platform/NativePath.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/link/Connection.h"
#include "service-links/agent-links/WatcherProtocol.h"
#include "tests/support/TestSupport.h"

using namespace support;

namespace {

struct Import {
    QString path;
    QString project;
    QVariantMap metadata;
};

/// Plays the application for the real agent. It refuses files whose name begins with "bad".
class WatchFolderAgent : public testing::Test {
protected:
    void start(const DXWatchFolder& folder)
    {
        namespace questions = DXWatcherFromProtocol;
        ipc::Endpoint application;
        application.exports.on(questions::watchFolders,
                               [folder] { return QVariantList{folder.watchFolderDictionary()}; });
        application.exports.on(questions::pathWithLibraryID, [this](const QString&) { return masters; });
        application.exports.on(questions::isDRMContent, [](const QString& path) { return path.endsWith(".m4p"); });
        application.exports.on(questions::importWithPath,
                               [this](const QString& path, const QString&, const QString& project, const QString&,
                                      const QVariantMap& metadata, int, const QString&, bool) {
                                   if (paths::fileName(path).startsWith("bad"))
                                       return questions::ImportOutcome{false, path, "Not a movie"};
                                   imports.with([&](QList<Import>& all) { all.append({path, project, metadata}); });
                                   return questions::ImportOutcome{true, {}, {}};
                               });
        agent = ipc::Connection::toService(kWatcherServiceName, application);
        agent->send(DXWatcherServiceProtocol::setCheckInterval, 0.1);
        agent->send(DXWatcherServiceProtocol::start);
    }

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
    ipc::ConnectionPtr agent;
};

} // namespace

TEST(DXWatchManager, AnItemIsCompleteOnceItHasStayedTheSameForTheLatency)
{
    const QList<DXWatchFolder> folders{{.path = makeFolder("inbox")}};
    agents::DXWatchManager detector(scratchPath("handled.plist"));
    makeFile("inbox/.hidden");
    makeFile("inbox/plain folder/a.mov");
    for (int size = 1; size <= 4; ++size) {
        makeFile("inbox/clip.mov", QByteArray(size, 'x'));
        makeFile("inbox/talk.key/Data/slide", QByteArray(size, 'x'));
        EXPECT_TRUE(detector.decideComplete(folders).isEmpty());
        Clock::advance(6s);
    }
    EXPECT_TRUE(detector.decideComplete(folders).isEmpty());
    Clock::advance(5s);
    EXPECT_EQ(detector.decideComplete(folders).size(), 2);

    QFile writer(scratchPath("inbox/talk.key/Data/slide"));
    ASSERT_TRUE(writer.open(QIODevice::Append));
    detector.options.useLSOF = true;
    EXPECT_EQ(detector.decideComplete(folders).size(), 1);

    detector.markHandled(scratchPath("inbox/clip.mov"));
    EXPECT_TRUE(detector.decideComplete(folders).isEmpty());
}

TEST(DXWatchManager, ANameThatIsNotUTF8IsFoundAndStaysHandled)
{
    const QList<DXWatchFolder> folders{{.path = makeFolder("inbox")}};
    agents::DXWatchManager detector(scratchPath("handled.plist"));
    const QString odd = NativePath::decode(NativePath(folders[0].path).bytes() + "/odd\377.mov");
    ASSERT_OK(files::write(odd, "x"));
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
    makeFile("masters/clip.mov", "an earlier one");
    for (const char* name : {"bad.mov", "clip.mov", "song.m4p", "A001.R3D"})
        makeFile(paths::join("inbox", name));
    ASSERT_OK(files::write(NativePath::decode(NativePath(inbox).bytes() + "/odd\377.mov"), "x"));
    start({.path = inbox, .library = "db"});

    EXPECT_EQ(logOf("bad.mov"), "Not a movie");
    EXPECT_EQ(logOf("song.m4p"), "Copy protected file is not imported");
    EXPECT_TRUE(logOf("A001.R3D").startsWith("The RED file is not supported."));
    ASSERT_TRUE(waitUntil([&] { return imports.get().size() == 2; }));
    QList<Import> imported = imports.get();
    std::ranges::sort(imported, {}, &Import::path);
    EXPECT_EQ(imported[0].path, masters + "/clip 1.mov");
    EXPECT_EQ(imported[0].metadata["importfrompath"], inbox + "/clip.mov");
    EXPECT_EQ(imported[1].path, masters + QStringView(u"/odd\uFFFD.mov").toString())
        << "named as the catalog stores it";
    EXPECT_EQ(contentOf(masters + "/clip.mov"), "an earlier one");
    EXPECT_EQ(*files::list(inbox), QStringList{"failed"});
}

TEST_F(WatchFolderAgent, ASidecarNamesOnlyAFileOfItsOwnFolder)
{
    const QString secret = makeFile("secret.txt");
    makeFile("inbox/clip.mov");
    makeFile("inbox/unnamed.mov");
    ASSERT_OK(files::makeLink(inbox + "/link.mov", secret));
    ASSERT_OK(plist::write(inbox + "/a.plist", QVariantMap{{"filename", "../secret.txt"}}));
    ASSERT_OK(plist::write(inbox + "/b.plist", QVariantMap{{"filename", "link.mov"}}));
    ASSERT_OK(plist::write(
        inbox + "/c.plist",
        QVariantMap{{"filename", "clip.mov"}, {"projectid", "P2"}, {"metadata", QVariantMap{{"rating", 4}}}}));
    const QString store = makeFolder("store");
    start({inbox, "db", "P1", {}, DXWatchFolder::WatchType::Sidecar, DXWatchFolder::ImportType::Reference, store});

    EXPECT_TRUE(logOf("a.plist").contains("not a plain file name"));
    EXPECT_TRUE(logOf("b.plist").startsWith("file not exist"));
    ASSERT_TRUE(waitUntil([&] { return !files::exists(inbox + "/c.plist"); }));
    ASSERT_EQ(imports.get().size(), 1);
    const Import import = imports.get()[0];
    EXPECT_EQ(import.project, "P2");
    EXPECT_EQ(import.metadata["rating"], 4);
    EXPECT_EQ(import.metadata["importfrompath"], store + "/clip.mov");
    EXPECT_TRUE(files::exists(secret) && files::exists(inbox + "/unnamed.mov"));
}

#include "catalog-client/import/MediaAhead.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/import/ImportRecord.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "service-links/file-types/FileTypes.h"
#include "service-links/thumbnails/Thumbnails.h"
#include "tests/media/TestMedia.h"
#include "tests/support/OpenGate.h"
#include "tests/support/TestSupport.h"

#include <QDir>

#include <set>

using namespace client;
using namespace support;
using namespace std::chrono_literals;

namespace {

/// This process's threads, as the system lists them.
std::set<QString> threads()
{
    const QStringList listed = QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return {listed.begin(), listed.end()};
}

/// The priorities of the threads that were not in `before`, as the system reports them. Threads are told apart by
/// their IDs, not by their priorities, so that a test run at a lower priority than usual still sees its readers.
std::set<int> nicenessesOfNewThreads(const std::set<QString>& before)
{
    std::set<int> nicenesses;
    for (const QString& thread : threads()) {
        if (before.contains(thread))
            continue;
        const QByteArray stat = files::read(QString("/proc/self/task/%1/stat").arg(thread)).valueOr({});
        // After the name in brackets, which may hold spaces: the state is the third field, the niceness the 19th.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 16)
            nicenesses.insert(fields[16].toInt());
    }
    return nicenesses;
}

} // namespace

// A file needed soon, as one of a batch's first screen, is read at the readers' own priority, and one needed later at
// the lowest, so that reading ahead takes next to nothing from what the user waits for.
TEST(MediaAhead, FilesNeededLaterAreReadAtTheLowestPriority)
{
    const QString soon = testmedia::makeClip("soon.mov", {.frames = 2});
    const QString later = testmedia::makeClip("later.mov", {.frames = 2});
    const QString drafts = scratchPath("drafts");
    ASSERT_OK(files::makeFolder(drafts));
    const QString program = paths::fileName(QCoreApplication::applicationFilePath());
    OpenGate soonGate(soon, program);
    OpenGate laterGate(later, program);
    if (!soonGate.isArmed() || !laterGate.isArmed())
        GTEST_SKIP() << "Watching the opening of files is not permitted here.";
    const std::set<QString> before = threads();

    MediaAhead ahead(drafts, 1); // one reader, which takes the files in turn
    ahead.prepare(soon, AssetType::Video, MediaAhead::Need::Soon);
    ahead.prepare(later, AssetType::Video, MediaAhead::Need::Later);
    ASSERT_TRUE(soonGate.waitUntilMet());
    const std::set<int> whileSoon = nicenessesOfNewThreads(before);
    EXPECT_TRUE(whileSoon.contains(10) && !whileSoon.contains(19))
        << "the soon file is read at the readers' own priority";
    soonGate.release();
    ASSERT_TRUE(laterGate.waitUntilMet());
    const std::set<int> whileLater = nicenessesOfNewThreads(before);
    EXPECT_TRUE(whileLater.contains(19)) << "the reader of the later file yields further";
    laterGate.release();

    for (const QString& file : {soon, later}) {
        const std::optional<MediaAhead::Read> read = ahead.take(file);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->facts->mediaInfo().value("video_width").toInt(), 320) << file.toStdString();
        EXPECT_TRUE(files::isFile(read->thumbnailDraft)) << file.toStdString();
        files::discard(read->thumbnailDraft);
    }
}

// While files needed later are held, they are read a third of the readers at a time, and the others take them up as
// soon as they are let go.
TEST(MediaAhead, FilesNeededLaterWaitForAThirdOfTheReadersWhileHeld)
{
    const QString first = testmedia::makeClip("first.mov", {.frames = 2});
    const QString second = testmedia::makeClip("second.mov", {.frames = 2});
    const QString drafts = scratchPath("drafts");
    ASSERT_OK(files::makeFolder(drafts));
    const QString program = paths::fileName(QCoreApplication::applicationFilePath());
    OpenGate firstGate(first, program);
    OpenGate secondGate(second, program);
    if (!firstGate.isArmed() || !secondGate.isArmed())
        GTEST_SKIP() << "Watching the opening of files is not permitted here.";

    MediaAhead ahead(drafts, 3); // a third of which is one
    ahead.holdLater(true);
    ahead.prepare(first, AssetType::Video, MediaAhead::Need::Later);
    ahead.prepare(second, AssetType::Video, MediaAhead::Need::Later);
    ASSERT_TRUE(firstGate.waitUntilMet());
    EXPECT_FALSE(waitUntil([&] { return secondGate.hasMet(); }, 300ms))
        << "a second reader took a later file while one was being read";
    ahead.holdLater(false);
    EXPECT_TRUE(secondGate.waitUntilMet()) << "the held file is read as soon as it is let go";
    firstGate.release();
    secondGate.release();

    for (const QString& file : {first, second}) {
        const std::optional<MediaAhead::Read> read = ahead.take(file);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->facts->mediaInfo().value("video_width").toInt(), 320) << file.toStdString();
        files::discard(read->thumbnailDraft);
    }
}

// A file read ahead opens its movie once for its facts and its picture, on a thread that keeps its scalers from one
// file to the next: each must still get exactly what an item that reads its own file gets, whatever came before it.
TEST(MediaAhead, EachFileGetsTheFactsAndPictureThatItsOwnReadingGives)
{
    const QStringList files{
        testmedia::makeClip("wide.mp4", {.size = {1280, 720}, .frames = 3}),
        testmedia::makeClip("again.mp4", {.size = {1280, 720}, .frames = 3}), // the kept scalers as they were
        testmedia::makeClip("portrait.mov", {.size = {640, 360}, .frames = 3, .rotation = 90}),
        testmedia::makeClip("prores.mov", {.size = {1280, 720}, .frames = 3, .codec = testmedia::Codec::ProRes}),
        testmedia::makeClip("fade.mp4",
                            {.size = {1280, 720}, .extraArguments = {"-vf", "trim=end_frame=25,fade=in:0:5"}}),
        testmedia::makeClip("small.mov", {.size = {320, 180}, .frames = 3}), // scaled straight to RGB
        testmedia::makeSound("song.mp3", {.artwork = {600, 600}}),
        testmedia::makeSound("plain.m4a"),
        testmedia::makeStill("photo.jpg", {1200, 800}),
        makeFile("empty.mov", ""),
    };
    const QString drafts = scratchPath("drafts");
    ASSERT_OK(files::makeFolder(drafts));
    MediaAhead ahead(drafts, 1); // one reader, which takes the files in turn
    for (const QString& file : files)
        ahead.prepare(file, filetypes::typeOfPath(file));

    for (const QString& file : files) {
        const AssetType type = filetypes::typeOfPath(file);
        const AssetPtr own = DXAsset::assetWithName("own");
        own->setType(type);
        importrecord::addMediaFacts(*own, file);
        const QString ownPicture = scratchPath(paths::fileName(file) + ".jpg");
        const bool hasPicture = thumbnails::extractThumbnail(file, ownPicture);

        const std::optional<MediaAhead::Read> read = ahead.take(file);
        ASSERT_TRUE(read) << file.toStdString();
        EXPECT_EQ(read->facts->mediaInfo(), own->mediaInfo()) << file.toStdString();
        EXPECT_EQ(!read->thumbnailDraft.isEmpty(), hasPicture) << file.toStdString();
        if (hasPicture) {
            EXPECT_EQ(QImage(read->thumbnailDraft), QImage(ownPicture)) << file.toStdString();
            files::discard(read->thumbnailDraft);
        }
    }
}

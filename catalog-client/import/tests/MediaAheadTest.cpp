#include "catalog-client/import/MediaAhead.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "tests/media/TestMedia.h"
#include "tests/support/OpenGate.h"
#include "tests/support/TestSupport.h"

#include <QDir>

#include <set>

using namespace client;
using namespace support;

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

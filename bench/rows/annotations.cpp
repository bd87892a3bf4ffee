// rows: annotation-import
// uses: app-annotations test-client
// widgets: yes

#include "app/annotations/AnnotationStore.h"
#include "app/annotations/DXAnnotationImporter.h"
#include "bench/Bench.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "tests/client/TestClient.h"

using namespace client;

namespace {

constexpr int kCueCount = 2000;
constexpr int kFrameCount = 3600 * 25;

QByteArray subtitles()
{
    QString text;
    for (int cue = 0; cue < kCueCount; ++cue) {
        const QString second = QTime(0, 0).addSecs(cue).toString("HH:mm:ss");
        text += formatText("%d\r\n%@,000 --> %@,800\r\nSpeaker %d: This is line %d of the interview.\r\n\r\n", cue + 1,
                           second, second, cue % 3, cue);
    }
    return text.toUtf8();
}

void runUntil(const std::function<bool()>& isDone)
{
    while (!isDone())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace

Result<> bench::run()
{
    const support::TestClient catalog;
    const QString path = paths::join(scratchFolder("subtitles"), "interview.srt");
    RETURN_IF_FAILED(files::write(path, subtitles()));

    QUndoStack undoStack;
    AnnotationStore store(undoStack);
    QVariantList items;
    const auto showFreshAsset = [&]() -> Result<> {
        const QVariantMap mediaInfo{{"video_frame_rate", 25}, {"video_startframe", 90000}, {"duration", "01:00:00.00"}};
        store.setAsset(catalog.addAsset({{"name", "Interview"}, {"mediainfo", mediaInfo}}));
        runUntil([&] { return store.isIdle(); });
        const auto cues = DXAnnotationImporter{path, store.asset()}.read();
        RETURN_IF_FAILED(cues);
        items.clear();
        for (const AnnotationPtr& cue : cues->annotations)
            items << *cue->annotationDictionary();
        return expect(items.size() == kCueCount, "every cue is read");
    };
    const auto postBatch = [&]() -> Result<> {
        RETURN_IF_FAILED(catalog.library()->postItems("annotations/create", items));
        return {};
    };
    // From reading the file until the pane's store holds what the catalog has.
    const auto import = [&]() -> Result<> {
        const auto cues = DXAnnotationImporter{path, store.asset()}.read();
        RETURN_IF_FAILED(cues);
        store.copyAnnotations(store.asset(), cues->annotations, {.durationValue = kFrameCount}, {});
        runUntil([&] { return store.isIdle(); });
        return expect(store.annotations().size() == kCueCount, "every cue is stored and listed");
    };

    const auto measured = inTurns({import, showFreshAsset}, {postBatch, showFreshAsset}, kLeastRuns);
    RETURN_IF_FAILED(measured);
    report("annotation-import", measured->value, measured->floor, 3);
    return {};
}

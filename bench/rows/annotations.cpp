// A file of subtitles imported as the cues of a clip: read, stored in the catalog and listed in the annotations pane,
// beside SQLite storing the same cues, read from the same file, in one transaction on the disk and listing them by the
// clip's index.
//
// rows: annotation-import
// uses: app-annotations test-client platform-sqlite
// widgets: yes

#include "app/annotations/AnnotationStore.h"
#include "app/annotations/DXAnnotationImporter.h"
#include "bench/Bench.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Identifiers.h"
#include "platform/Paths.h"
#include "platform/sqlite/Database.h"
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

/// The floor: the cues of the file parsed, stored a row each with an index on their clip, as the catalog keeps
/// annotations, with the fields that the catalog's record of each has (its speaker and words apart, and its times as
/// timecodes too), in one transaction that is on the disk when it ends, and listed by that index.
class FloorTable {
public:
    static Result<FloorTable> open(const QString& path)
    {
        auto database = bench::durableDatabase(path, R"(
            CREATE TABLE annotations (id TEXT PRIMARY KEY, assetid TEXT NOT NULL, startframe INTEGER,
                                      duration INTEGER, starttimecode TEXT, endtimecode TEXT, durationtimecode TEXT,
                                      comment TEXT, note TEXT, markertype INTEGER, colorlabel INTEGER,
                                      createdate INTEGER, modifydate INTEGER);
            CREATE INDEX by_asset ON annotations (assetid);)");
        RETURN_IF_FAILED(database);
        return FloorTable(std::move(*database));
    }

    Result<> import(const QString& path, const QString& assetID)
    {
        QFile file(path);
        RETURN_IF_FAILED(bench::expect(file.open(QIODevice::ReadOnly), "the subtitles to open"));
        const QString text = QString::fromUtf8(file.readAll());
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        RETURN_IF_FAILED(m_database->transaction([&]() -> Result<> {
            for (const QStringView block : QStringView(text).split(u"\r\n\r\n", Qt::SkipEmptyParts)) {
                const QList<QStringView> lines = block.split(u"\r\n");
                const QList<QStringView> times = lines.value(1).split(u" --> ");
                if (lines.size() < 3 || times.size() != 2)
                    return Error{"Bench", 1, "A cue that the floor can't read"};
                const qint64 start = frameOf(times[0]);
                const qint64 end = frameOf(times[1]);
                // The speaker is the cue's comment, and what they say its note, as the pane shows them.
                const QStringView said = lines[2];
                const qsizetype colon = said.indexOf(u':');
                RETURN_IF_FAILED(
                    m_database->execute("INSERT INTO annotations VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                        {newUUID(), assetID, start, end - start, label(kFirstFrame + start),
                                         label(kFirstFrame + end), label(end - start), said.left(colon).toString(),
                                         said.mid(colon + 2).toString(), kKeywordRange, 0, now, now}));
            }
            return {};
        }));
        int listed = 0;
        RETURN_IF_FAILED(m_database->forEachRow("SELECT * FROM annotations WHERE assetid = ? ORDER BY startframe",
                                                {assetID}, [&](const sqlite::Row&) { return ++listed > 0; }));
        return bench::expect(listed == kCueCount, "the floor to store and list every cue");
    }

private:
    explicit FloorTable(std::unique_ptr<sqlite::Database> database) : m_database(std::move(database)) {}

    /// The clip's first frame, an hour in, and the kind of a cue.
    static constexpr qint64 kFirstFrame = 90000;
    static constexpr qint64 kKeywordRange = 1;

    /// The timecode of a frame at 25 frames a second, written by hand.
    static QString label(qint64 frame)
    {
        const qint64 seconds = frame / 25;
        const char text[] = {char('0' + seconds / 36000 % 10), char('0' + seconds / 3600 % 10), ':',
                             char('0' + seconds / 600 % 6),    char('0' + seconds / 60 % 10),   ':',
                             char('0' + seconds % 60 / 10),    char('0' + seconds % 10),        ':',
                             char('0' + frame % 25 / 10),      char('0' + frame % 25 % 10)};
        return QString::fromLatin1(text, sizeof text);
    }

    /// HH:MM:SS,mmm at 25 frames a second.
    static qint64 frameOf(QStringView time)
    {
        const qint64 milliseconds =
            ((time.mid(0, 2).toInt() * 60 + time.mid(3, 2).toInt()) * 60 + time.mid(6, 2).toInt()) * 1000LL +
            time.mid(9, 3).toInt();
        return milliseconds * 25 / 1000;
    }

    std::shared_ptr<sqlite::Database> m_database;
};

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
    const auto showFreshAsset = [&]() -> Result<> {
        const QVariantMap mediaInfo{{"video_frame_rate", 25}, {"video_startframe", 90000}, {"duration", "01:00:00.00"}};
        store.setAsset(catalog.addAsset({{"name", "Interview"}, {"mediainfo", mediaInfo}}));
        runUntil([&] { return store.isIdle(); });
        return {};
    };
    auto floorTable = FloorTable::open(scratchFolder("annotation-floor") + "/annotations.sqlite");
    RETURN_IF_FAILED(floorTable);
    QString floorAsset;
    const auto newFloorAsset = [&]() -> Result<> {
        floorAsset = newUUID();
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

    const auto measured =
        inTurns({import, showFreshAsset}, {[&] { return floorTable->import(path, floorAsset); }, newFloorAsset});
    RETURN_IF_FAILED(measured);
    report("annotation-import", measured->value, measured->floor, 3);
    return {};
}

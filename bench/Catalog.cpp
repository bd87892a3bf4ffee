/*
 * Makes the same assets from their numbers on every run and stores them both in a document
 * server's database and in a plain SQLite table. `asset` feeds both, so one set of expected counts
 * holds for either. `cachedFolder` keeps what was filled under a name and a version, and later
 * runs only open or copy it. The floor functions take their SQL from `queries`; `countAndRead`
 * makes of it work that checks its own result, paired with a write on the same connection.
 */
#include "bench/Catalog.h"

#include "bench/Bench.h"
#include "bench/Queries.h"
#include "document-server/harness/RunningServer.h"
#include "platform/Files.h"
#include "platform/mongo/Bson.h"
#include "platform/sqlite/Database.h"
#include "tests/support/TestSupport.h"

namespace bench {
namespace {

/// Raise them when the assets, the server's file format or the plain table change, so that the kept fixtures are made
/// again. A server that opens a catalog of an older format brings it up to date itself.
const QString kCatalogVersion = QStringLiteral("7");
// Versions the copies of `plainTableCopy` too, so raising it renews both. A version has to be all
// digits, since `cachedFolder` knows the older ones by a dash and digits at the end.
const QString kPlainVersion = QStringLiteral("7");

const QStringList kWords = {"beach",  "sunset", "interview", "city",  "aerial", "night", "forest", "crowd",
                            "studio", "market", "harbour",   "train", "winter", "close", "wide",   "river"};

QString uuid(const QString& kind, int number)
{
    // A version 5 UUID is a hash of its name, so the same kind and number give the same id on
    // every run. `asset` and `projectTree` agree on their ids through this alone.
    return QUuid::createUuidV5(QUuid(), kind + QString::number(number)).toString(QUuid::WithoutBraces).toUpper();
}

qint64 dateNumber(qint64 minutes)
{
    // The date's digits read as one decimal number, so that numeric order is time order: 0 gives
    // 20200913122640000. UTC keeps the result the same in every time zone.
    return QDateTime::fromSecsSinceEpoch(1'600'000'000 + minutes * 60, Qt::UTC)
        .toString("yyyyMMddHHmmsszzz")
        .toLongLong();
}

QVariantMap mediaInfo(int seconds)
{
    // The numbers agree with one another at 25 frames a second: the start at 01:00:00:00 is frame
    // 3,600 * 25 = 90,000, and 10 seconds make 10,000 ms and 250 frames.
    return {{"duration", seconds * 1000},
            {"video_width", 3840},
            {"video_height", 2160},
            {"video_frame_rate", 25.0},
            {"video_framecount", seconds * 25},
            {"video_dropframe", false},
            {"video_startframe", 90'000},
            {"video_starttime", "01:00:00:00"},
            {"video_codec", "H.264"},
            {"video_format", "AVC"},
            {"audio_channels", 2},
            {"audio_sample_rate", 48'000},
            {"audio_bit_depth", 24},
            {"audio_format", "PCM"}};
}

/// Makes a fixture beside its place and renames it, so that an interrupted run leaves no half of one. The fixture's
/// other versions go first: a million assets take gigabytes.
Result<QString> cachedFolder(const QString& name, const QString& version,
                             const std::function<Result<>(const QString&)>& fill)
{
    const QString folder = cachePath(name + '-' + version);
    // The name alone decides: a kept folder is not compared with what `fill` would write now, so a
    // change there shows only once the version is raised.
    if (files::exists(folder))
        return folder;
    // Only digits may follow the name and its dash, so `plain` matches `plain-6` but neither
    // `plain-1000000-7` nor `plain-copy-7`, which are fixtures of their own.
    const QRegularExpression otherVersion('^' + QRegularExpression::escape(name) + R"(-\d+$)");
    for (const QString& kept : files::list(QFileInfo(folder).path()).valueOr({})) {
        if (otherVersion.match(kept).hasMatch())
            RETURN_IF_FAILED(files::remove(cachePath(kept)));
    }
    const QString draft = scratchFolder(name);
    RETURN_IF_FAILED(fill(draft));
    RETURN_IF_FAILED(files::rename(draft, folder, files::IfExists::Fail));
    return folder;
}

Result<> fillDatabase(const QString& folder, int count)
{
    auto server = docserver::RunningServer::start(folder, support::reservePort());
    RETURN_IF_FAILED(server);
    const mongo::Collection assets = server->client.collection("corvix.assets");
    constexpr int kBatchSize = 2'000;
    for (int first = 0; first < count; first += kBatchSize) {
        QList<QVariantMap> batch;
        // Each batch is filled whole, so `count` has to be a multiple of 2,000: 100,000 makes 50
        // batches.
        for (int number = first; number < first + kBatchSize; ++number)
            batch << asset(number);
        RETURN_IF_FAILED(assets.insertMany(batch));
    }
    for (const char* key : {"importdate", "createdate"})
        RETURN_IF_FAILED(assets.createIndex({key, mongo::Order::Descending}));
    for (const char* key : {"name", "fileext", "filesize", "trash", "type", "project", "group"})
        RETURN_IF_FAILED(assets.createIndex({key}));
    // Those that the catalog server adds.
    RETURN_IF_FAILED(assets.createIndex({"rating", mongo::Order::Descending}));
    RETURN_IF_FAILED(assets.createIndex({"importfrompath"}));
    RETURN_IF_FAILED(assets.createTextIndex("search_field_text", {"name", "tags", "fileext", "importfrompath"}));
    // The server works in the draft folder, so it has to be down before `cachedFolder` renames
    // that. A failed stop fails the fixture.
    return expect(server->stop(), "the server to shut down");
}

/// The table of the floors. It keeps each asset as JSON too, and of the 100,000, their texts in a table of FTS5.
Result<> fillPlainTable(const QString& folder, int count)
{
    // The FTS5 table is created for every size but filled for this one alone, so text searches
    // need the table of the 100,000.
    const bool isSmall = count == kAssetCount;
    const auto database = sqlite::Database::open(folder + "/plain.sqlite");
    RETURN_IF_FAILED(database);
    return (*database)->transaction([&]() -> Result<> {
        RETURN_IF_FAILED((*database)->executeScript(R"(
            CREATE TABLE documents (id INTEGER PRIMARY KEY, trash INTEGER, importdate INTEGER, rating INTEGER,
                                    body BLOB, json TEXT);
            CREATE VIRTUAL TABLE search USING fts5(name, tags, fileext, tokenize = 'trigram');)"));
        for (int number = 0; number < count; ++number) {
            const QVariantMap fields = asset(number);
            const auto bson = mongo::Bson::from(fields);
            RETURN_IF_FAILED(bson);
            const QByteArray body(reinterpret_cast<const char*>(bson_get_data(bson->get())), bson->get()->len);
            size_t length = 0;
            char* text = bson_as_relaxed_extended_json(bson->get(), &length);
            const QString json = QString::fromUtf8(text, qsizetype(length));
            // libbson allocated the text, so bson_free has to release it; `json` holds its own
            // copy by now.
            bson_free(text);
            // Row ids begin at 1, so asset 0 is row 1. The text table uses the same number as its
            // rowid, which ties a match there to its document here.
            RETURN_IF_FAILED((*database)->execute(
                "INSERT INTO documents VALUES (?, ?, ?, ?, ?, ?)",
                {number + 1, fields["trash"], fields["importdate"], fields["rating"], body, json}));
            if (isSmall)
                RETURN_IF_FAILED((*database)->execute(
                    "INSERT INTO search (rowid, name, tags, fileext) VALUES (?, ?, ?, ?)",
                    {number + 1, fields["name"], fields["tags"].toStringList().join(' '), fields["fileext"]}));
        }
        // The count of each side of the trash, kept by every change.
        return (*database)->executeScript(R"(
            CREATE INDEX by_trash_and_importdate ON documents (trash, importdate);
            CREATE INDEX by_rating ON documents (rating);
            CREATE TABLE counts (trash INTEGER PRIMARY KEY, documents INTEGER NOT NULL);
            INSERT INTO counts SELECT trash, count(*) FROM documents GROUP BY trash;
            CREATE TRIGGER counted_in AFTER INSERT ON documents BEGIN
                INSERT INTO counts VALUES (new.trash, 1)
                    ON CONFLICT (trash) DO UPDATE SET documents = documents + 1;
            END;
            CREATE TRIGGER counted_out AFTER DELETE ON documents BEGIN
                UPDATE counts SET documents = documents - 1 WHERE trash = old.trash;
            END;
            CREATE TRIGGER counted_across AFTER UPDATE OF trash ON documents WHEN new.trash IS NOT old.trash BEGIN
                UPDATE counts SET documents = documents - 1 WHERE trash = old.trash;
                INSERT INTO counts VALUES (new.trash, 1)
                    ON CONFLICT (trash) DO UPDATE SET documents = documents + 1;
            END;)");
    });
}

Result<QString> plainFolder(int count)
{
    return cachedFolder(count == kAssetCount ? "plain" : QString("plain-%1").arg(count), kPlainVersion,
                        [&](const QString& folder) { return fillPlainTable(folder, count); });
}

Result<std::shared_ptr<sqlite::Database>> openPlainTable(int count = kAssetCount)
{
    const auto folder = plainFolder(count);
    RETURN_IF_FAILED(folder);
    auto database = sqlite::Database::open(*folder + "/plain.sqlite");
    RETURN_IF_FAILED(database);
    return std::shared_ptr<sqlite::Database>(std::move(*database));
}

/// Each timed search of the floor follows a write, as each of the server's does: one connection writes and reads, as
/// an engineer's single process would.
Work writeBefore(const std::shared_ptr<sqlite::Database>& database)
{
    return [database]() -> Result<> {
        // Setting the rating to itself is a write that leaves the data as it was, so the expected
        // results hold however often it runs.
        RETURN_IF_FAILED(database->execute("UPDATE documents SET rating = rating WHERE id = 1"));
        return {};
    };
}

/// A count and a read of bodies together.
Result<Timed> countAndRead(const QString& countSQL, const QString& readSQL, const QVariantList& countParameters,
                           const QVariantList& readParameters, int expectedCount, int expectedRead,
                           int assets = kAssetCount)
{
    const auto database = openPlainTable(assets);
    RETURN_IF_FAILED(database);
    const auto work = [=, database = *database]() -> Result<> {
        // No count is negative, so a query without a row fails the check even where 0 is expected.
        qint64 count = -1;
        RETURN_IF_FAILED(database->forEachRow(countSQL, countParameters, [&](const sqlite::Row& row) {
            count = row.integer(0);
            return false;
        }));
        int read = 0;
        qint64 bytes = 0;
        RETURN_IF_FAILED(database->forEachRow(readSQL, readParameters, [&](const sqlite::Row& row) {
            bytes += row.bytes(0).toByteArray().size();
            return ++read > 0;
        }));
        // The bytes show that the bodies were really fetched. They also mean that `expectedRead`
        // has to be at least 1.
        return expect(count == expectedCount && read == expectedRead && bytes > 0, "the floor's count and bodies");
    };
    return Timed{work, writeBefore(*database)};
}

bool holdsTerm(const bson_iter_t& value, const char* term)
{
    // BSON ends its strings with a zero byte, so strstr can search in place. It minds the case:
    // `osprey` is not found in `Osprey`.
    if (BSON_ITER_HOLDS_UTF8(&value))
        return std::strstr(bson_iter_utf8(&value, nullptr), term) != nullptr;
    bson_iter_t element;
    if (!BSON_ITER_HOLDS_ARRAY(&value) || !bson_iter_recurse(&value, &element))
        return false;
    while (bson_iter_next(&element)) {
        if (holdsTerm(element, term))
            return true;
    }
    return false;
}

bool mentions(QByteArrayView body, const char* term)
{
    bson_iter_t field;
    if (!bson_iter_init_from_data(&field, reinterpret_cast<const uint8_t*>(body.data()), body.size()))
        return false;
    // Fields are stored in this order, so one pass finds them all.
    for (const char* key : {"fileext", "name", "tags"}) {
        // bson_iter_find only moves forward from where it stands. After a key that is missing, the
        // iterator is at the end and the later keys are not found.
        if (bson_iter_find(&field, key) && holdsTerm(field, term))
            return true;
    }
    return false;
}

} // namespace

QVariantMap asset(int number)
{
    // The number is the seed, and every draw below moves the generator on. Adding, dropping or
    // reordering a draw, or a word of `kWords`, therefore changes the assets, and both versions
    // have to be raised.
    QRandomGenerator random(number);
    const auto word = [&] { return kWords[random.bounded(int(kWords.size()))]; };
    const int type = std::array{0, 0, 0, 0, 0, 0, 1, 2, 2, 3}[random.bounded(10)];
    const QString extension = std::array{"mov", "wav", "jpg", "pdf"}[type];
    // Eight fixed digits and sixteen hexadecimal ones of the number make the 24 digits of an
    // ObjectId. The padding keeps the ids in the order of the numbers.
    const QString id = QString("65e70000%1").arg(number, 16, 16, QChar('0'));
    const int project = number / 2'500;
    // Beyond the first 100,000, no asset has the rare words: a larger catalog holds the same matches among more.
    const bool mayBeRare = number < kAssetCount;
    // Of the first 100,000, 25 begin with the rare term (1, 4,001 and so on) and 25 have it as
    // their last tag (from 2,001), which makes `kRareCount`; 25 more begin with Osprey (from
    // 1,001). All these numbers leave 1 when divided by 20, so none is in the trash.
    const QString first = mayBeRare && number % 4'000 == 1       ? kRareTerm
                          : mayBeRare && number % 4'000 == 1'001 ? QString("Osprey")
                                                                 : word();
    const QString name = QString("%1 %2 %3").arg(first, word()).arg(number);
    const QString fileName = name + '.' + extension;
    const QStringList tags{word(), word(), mayBeRare && number % 4'000 == 2'001 ? kRareTerm : word()};
    QStringList description;
    while (description.size() < 100)
        description << word();

    // An initialiser list is evaluated from left to right, so its draws come in a fixed order.
    // Import dates start where the creation dates end and go up a minute with each number, so no
    // two are equal and the newest assets have the highest numbers. Every twentieth is in the
    // trash, and every third has an empty group.
    return {{"_id", id},
            {"name", name},
            {"type", type},
            {"fileext", extension},
            {"filename", fileName},
            {"filesize", random.bounded(qint64(8'000'000'000))},
            {"createdate", dateNumber(random.bounded(1'000'000))},
            {"modifydate", dateNumber(1'000'000)},
            {"importdate", dateNumber(1'000'000 + number)},
            {"updatedate", dateNumber(1'000'000 + number)},
            {"importstatus", 0},
            {"importtype", 1},
            {"importfrompath", QString("/media/shoots/day %1/%2").arg(number / 200).arg(fileName)},
            {"trash", number % 20 == 0},
            {"project", uuid("project", project)},
            {"group", number % 3 == 0 ? "" : uuid("group", number / 250)},
            {"masterpath", "/Media/Master/" + id + '/' + fileName},
            {"thumbnailpath", "/Media/Thumbnail/" + id + ".jpg"},
            {"previewpath", "/Media/Preview/" + id + ".mp4"},
            {"catalogpath", "/Media/Catalog/" + id},
            {"rating", random.bounded(6)},
            {"flagged", random.bounded(50) == 0},
            {"colorlabel", random.bounded(8)},
            {"tags", tags},
            {"wantreview", false},
            {"hascatalog", false},
            {"haspreview", false},
            {"haslocation", false},
            {"islivefolder", false},
            {"duplicated", false},
            {"mediainfo", mediaInfo(5 + random.bounded(600))},
            {"dc", QVariantMap{{"creator", "Second unit"}, {"description", description.join(' ')}}}};
}

QVariantMap projectTree(const QString& dbName, const QString& hash, int count)
{
    // As `asset` names them: a project for each 2,500 assets, and a group for each 250.
    constexpr int kAssetsOfProject = 2'500;
    constexpr int kAssetsOfGroup = 250;
    QVariantList projects;
    // Rounds up: a last project that is only partly filled is still listed, with all ten of its
    // groups. 100,000 assets make 40 projects and 400 groups.
    for (int project = 0; project * kAssetsOfProject < count; ++project) {
        QVariantList groups;
        // Groups are numbered through all projects, not from 0 in each: project 3 has 30 to 39,
        // the values of `number / 250` for its assets 7,500 to 9,999.
        for (int group = project * kAssetsOfProject / kAssetsOfGroup;
             group < (project + 1) * kAssetsOfProject / kAssetsOfGroup; ++group)
            groups.append(QVariantMap{
                {"id", uuid("group", group)}, {"name", QString("Day %1").arg(group)}, {"dbname", dbName}, {"type", 1}});
        projects.append(QVariantMap{{"id", uuid("project", project)},
                                    {"name", QString("Shoot %1").arg(project)},
                                    {"dbname", dbName},
                                    {"type", 0},
                                    {"group", groups}});
    }
    return {{"projects", projects}, {"hash", hash}};
}

Result<> installCatalog(const QString& databaseFolder, int count)
{
    const auto source =
        cachedFolder(count == kAssetCount ? "catalog" : QString("catalog-%1").arg(count), kCatalogVersion,
                     [&](const QString& folder) { return fillDatabase(folder, count); });
    RETURN_IF_FAILED(source);
    RETURN_IF_FAILED(files::remove(databaseFolder));
    RETURN_IF_FAILED(files::makeFolder(databaseFolder));
    for (const QString& name : files::list(*source).valueOr({}))
        RETURN_IF_FAILED(expect(QFile::copy(*source + '/' + name, databaseFolder + '/' + name), "a copy of " + name));
    return {};
}

Result<double> scanFloor()
{
    const auto database = openPlainTable();
    RETURN_IF_FAILED(database);
    const QByteArray term = kRareTerm.toUtf8();
    return seconds([&]() -> Result<> {
        int found = 0;
        RETURN_IF_FAILED((*database)->forEachRow("SELECT body FROM documents", {}, [&](const sqlite::Row& row) {
            found += mentions(row.bytes(0), term.constData());
            return true;
        }));
        // Half of the 50 are found by name and half by tag, so a scan that misses either field
        // fails.
        return expect(found == kRareCount, "the scan to find the rare assets");
    });
}

Result<Timed> textFloor(const QString& term, int expectedCount, Matches matches)
{
    // Both ways bind the count's parameters again for the read and add the limit at the end. With
    // 50 matches, 50 bodies are read; with 5,000, 100.
    if (matches == Matches::Many) {
        const QVariantList phrase{queries::phraseOf(term)};
        return countAndRead(queries::kCommonTextCount, queries::commonTextRead("body"), phrase,
                            phrase + QVariantList{kPageSize}, expectedCount, std::min(expectedCount, kPageSize));
    }
    const QVariantList parameters = queries::textParameters(term);
    return countAndRead(queries::textCount(), queries::textRead("body"), parameters,
                        parameters + QVariantList{kPageSize}, expectedCount, std::min(expectedCount, kPageSize));
}

Result<Timed> pageFloor(int limit, int count)
{
    // Nineteen in twenty are outside the trash: 100,000 / 20 * 19 = 95,000. `limit` may not exceed
    // that result, as exactly `limit` rows are expected.
    return countAndRead(queries::kUntrashedCount, queries::newest("body"), {}, {limit}, count / 20 * 19, limit, count);
}

Result<Timed> ratingFloor()
{
    return countAndRead(queries::kUntrashedCount, queries::highestRated("body"), {}, {kPageSize}, kUntrashedCount,
                        kPageSize);
}

Result<QString> plainTableCopy(int count)
{
    const auto source = plainFolder(count);
    RETURN_IF_FAILED(source);
    // Takes the version off the source's folder name, and `cachedFolder` puts it back after the
    // suffix: `plain-7` becomes `plain-copy-7`.
    const auto copy =
        cachedFolder(QFileInfo(*source).fileName().section('-', 0, -2) + "-copy", kPlainVersion,
                     [&](const QString& folder) -> Result<> {
                         const auto database = sqlite::Database::open(*source + "/plain.sqlite");
                         RETURN_IF_FAILED(database);
                         RETURN_IF_FAILED((*database)->execute("VACUUM INTO ?", {folder + "/plain.sqlite"}));
                         return {};
                     });
    RETURN_IF_FAILED(copy);
    return *copy + "/plain.sqlite";
}

Result<Timed> jsonPageFloor(int limit)
{
    const auto database = openPlainTable();
    RETURN_IF_FAILED(database);
    const auto work = [limit, database = *database]() -> Result<> {
        QByteArray json = "[";
        RETURN_IF_FAILED(database->forEachRow(queries::newest("json"), {limit}, [&](const sqlite::Row& row) {
            // More than the opening bracket means that an asset has been written, so a comma goes
            // before all but the first.
            if (json.size() > 1)
                json += ',';
            json += row.bytes(0);
            return true;
        }));
        json += ']';
        // Each asset has one `_id` key, so counting the key counts the assets without parsing the
        // page.
        return expect(json.count("\"_id\"") == limit, "the floor's page as JSON");
    };
    return Timed{work, writeBefore(*database)};
}

} // namespace bench

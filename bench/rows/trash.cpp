// Emptying a trash of 10,000 assets, beside SQLite deleting the same records by their known IDs in the same shares as
// the sweep, each a transaction on the disk, from a table with the catalog's indexes. The sweep deletes each page in
// shares, so that Cancel spares the assets after the share in hand.
//
// rows: empty-trash
// uses: app-asset-removal test-client platform-mongo platform-sqlite PkgConfig::bson
// runs: CorvixCatalogService JobEngineWorker
// widgets: yes

#include "app/Window/AssetRemoval/AssetSweep.h"
#include "bench/Bench.h"
#include "bench/Catalog.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/mongo/Bson.h"
#include "platform/mongo/Query.h"
#include "platform/sqlite/Database.h"
#include "tests/client/TestClient.h"

namespace {

constexpr int kTrashCount = 10'000;

/// How an engineer would keep the assets: a row for each, its document as BSON, a column and an index for each field
/// that the catalog indexes (as it makes them when it opens a library), and the texts that the search field searches in
/// an FTS5 trigram table, as the catalog's text index has them. Each change is on the disk when it ends, as the
/// document server's are.
class FloorTable {
public:
    static Result<FloorTable> open(const QString& path)
    {
        auto database = bench::durableDatabase(path, R"(
            CREATE TABLE documents (id TEXT UNIQUE NOT NULL, name TEXT, fileext TEXT, filesize INTEGER,
                                    createdate INTEGER, importdate INTEGER, rating INTEGER, trash INTEGER,
                                    type INTEGER, project TEXT, "group" TEXT, body BLOB);
            CREATE INDEX by_name ON documents (name);
            CREATE INDEX by_fileext ON documents (fileext);
            CREATE INDEX by_filesize ON documents (filesize);
            CREATE INDEX by_createdate ON documents (createdate DESC);
            CREATE INDEX by_importdate ON documents (importdate DESC);
            CREATE INDEX by_rating ON documents (rating DESC);
            CREATE INDEX by_trash ON documents (trash);
            CREATE INDEX by_type ON documents (type);
            CREATE INDEX by_project ON documents (project);
            CREATE INDEX by_group ON documents ("group");
            CREATE INDEX by_trash_and_importdate ON documents (trash, importdate DESC);
            CREATE VIRTUAL TABLE search USING fts5(name, tags, fileext, importfrompath, tokenize = 'trigram');)");
        RETURN_IF_FAILED(database);
        return FloorTable(std::move(*database));
    }

    /// Fills the table with the records, untimed. Their IDs.
    Result<QStringList> fill(const QList<QVariantMap>& records)
    {
        QStringList ids;
        RETURN_IF_FAILED(m_database->transaction([&]() -> Result<> {
            for (const QVariantMap& record : records) {
                const QString id = mongo::newObjectId();
                const auto bson = mongo::Bson::from(record);
                RETURN_IF_FAILED(bson);
                const QByteArray body(reinterpret_cast<const char*>(bson_get_data(bson->get())), bson->get()->len);
                RETURN_IF_FAILED(
                    m_database->execute("INSERT INTO documents VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                        {id, record["name"], record["fileext"], record["filesize"],
                                         record["createdate"], record["importdate"], record["rating"], record["trash"],
                                         record["type"], record["project"], record["group"], body}));
                RETURN_IF_FAILED(m_database->execute("INSERT INTO search (rowid, name, tags, fileext, importfrompath) "
                                                     "VALUES ((SELECT rowid FROM documents WHERE id = ?), ?, ?, ?, ?)",
                                                     {id, record["name"], record["tags"].toStringList().join(' '),
                                                      record["fileext"], record["importfrompath"]}));
                ids << id;
            }
            return {};
        }));
        return ids;
    }

    /// The floor: the records deleted by their IDs, with their texts, a share to a transaction.
    Result<> deleteAll(const QStringList& ids)
    {
        for (qsizetype first = 0; first < ids.size(); first += AssetSweep::kDeletionShare) {
            RETURN_IF_FAILED(m_database->transaction([&]() -> Result<> {
                for (const QString& id : ids.mid(first, AssetSweep::kDeletionShare)) {
                    RETURN_IF_FAILED(m_database->execute(
                        "DELETE FROM search WHERE rowid = (SELECT rowid FROM documents WHERE id = ?)", {id}));
                    RETURN_IF_FAILED(m_database->execute("DELETE FROM documents WHERE id = ?", {id}));
                }
                return {};
            }));
        }
        const auto left = m_database->scalar("SELECT count(*) FROM documents");
        RETURN_IF_FAILED(left);
        return bench::expect(left->toInt() == 0, "the floor's table empty");
    }

private:
    explicit FloorTable(std::unique_ptr<sqlite::Database> database) : m_database(std::move(database)) {}
    std::shared_ptr<sqlite::Database> m_database;
};

} // namespace

Result<> bench::run()
{
    const support::TestClient catalog;
    const client::LibraryPtr library = catalog.library();

    QList<QVariantMap> records;
    for (int number = 0; number < kTrashCount; ++number) {
        QVariantMap record = asset(number);
        record.remove("_id");
        record["trash"] = true;
        records << record;
    }

    const auto fillTrash = [&]() -> Result<> {
        catalog.addAssets(records);
        return {};
    };
    auto floorTable = FloorTable::open(scratchFolder("trash-floor") + "/documents.sqlite");
    RETURN_IF_FAILED(floorTable);
    QStringList floorIDs;
    const auto fillFloor = [&]() -> Result<> {
        auto filled = floorTable->fill(records);
        RETURN_IF_FAILED(filled);
        floorIDs = std::move(*filled);
        return {};
    };
    const auto expectEmpty = [&] {
        const auto left = client::DXSearchManager::sharedManager().searchAssetWithLibrary(
            library, {.kind = client::search::Trash{}, .pageLimit = 1});
        return expect(left && left->totalCount == 0, "an empty trash");
    };

    const auto emptyTrash = [&]() -> Result<> {
        RETURN_IF_FAILED(AssetSweep::emptyingTrash(library, false).run({}, [](AssetSweep::Progress) {}));
        return expectEmpty();
    };

    const auto measured =
        inTurns({emptyTrash, fillTrash}, {[&] { return floorTable->deleteAll(floorIDs); }, fillFloor});
    RETURN_IF_FAILED(measured);
    report("empty-trash", measured->value, measured->floor, 3.0);
    return {};
}

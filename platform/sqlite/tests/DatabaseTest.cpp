/*
 * Runs the SQLite wrapper on real files under the scratch path and judges it by what its own
 * queries read back. Each test opens a file, makes a table and then strains one promise. One
 * connection faces a nested transaction that fails and a query that restarts itself. After that,
 * three connections write to one file at once, and a closed file has its bytes spoiled before it
 * is opened again.
 */
#include "platform/sqlite/Database.h"

#include "platform/Files.h"
#include "tests/support/TestSupport.h"

#include <QDir>

using sqlite::Database;

TEST(Database, BindsValuesAndRollsBackFailedWork)
{
    const auto database = *Database::open(support::scratchPath("a.sqlite"));
    ASSERT_OK(database->executeScript("CREATE TABLE t (date, name, data)"));
    // The keys are the table's column names, so the row read back can be compared with this map.
    // The explicit length of 2 keeps the blob's leading zero byte, at which a C string would end.
    const QVariantMap row{
        {"date", 20240305140709251LL}, {"name", "'); DROP TABLE t; -- ü"}, {"data", QByteArray("\0a", 2)}};
    const auto add = [&] {
        return database->insert("INSERT INTO t VALUES (?, ?, ?)", {row["date"], row["name"], row["data"]});
    };

    EXPECT_OK(database->transaction([&]() -> Result<> {
        RETURN_IF_FAILED(add());
        // The inner work inserts a second row and then fails, so only that row may vanish. The
        // outer work ignores the failure and commits, which leaves one row.
        EXPECT_FALSE(database->transaction([&]() -> Result<> {
            RETURN_IF_FAILED(add());
            return database->executeScript("nonsense");
        }));
        return {};
    }));
    EXPECT_EQ(*database->rows("SELECT * FROM t"), QList<QVariantMap>{row});
}

TEST(Database, AQueryRunsAgainInsideItsOwnRowsAndBesideMoreQueriesThanAreKept)
{
    const auto database = *Database::open(support::scratchPath("a.sqlite"));
    ASSERT_OK(database->executeScript("CREATE TABLE t (n); INSERT INTO t VALUES (1), (2), (3)"));
    const QString query = "SELECT n FROM t ORDER BY n";
    QList<qint64> seen;
    ASSERT_OK(database->forEachRow(query, {}, [&](const sqlite::Row& row) {
        const qint64 n = row.integer(0);
        // The same SQL text as the query still in progress: sharing its prepared statement would
        // reset the outer loop.
        EXPECT_EQ(database->rows(query).valueOr({}).size(), 3);
        // The number is part of the text and not bound, so this makes 250 different statements
        // while the outer one is halfway.
        for (int other = 0; other < 250; ++other) {
            const Result<QVariant> sum = database->scalar(QString("SELECT n + %1 FROM t WHERE n = ?").arg(other), {n});
            EXPECT_EQ(sum.valueOr({}).toLongLong(), n + other);
        }
        seen.append(n);
        return true;
    }));
    EXPECT_EQ(seen, (QList<qint64>{1, 2, 3}));
}

TEST(Database, ConnectionsThatShareAFileLoseNothing)
{
    const QString path = support::scratchPath("shared.sqlite");
    const auto count = [&] {
        const auto database = Database::open(path);
        ASSERT_OK(database);
        Database& shared = **database;
        ASSERT_OK(shared.executeScript("CREATE TABLE IF NOT EXISTS t (n UNIQUE)"));
        for (int round = 0; round < 50; ++round) {
            EXPECT_OK(shared.transaction([&]() -> Result<> {
                // The count becomes the new value in a UNIQUE column, so two connections that read
                // the same count would collide. Counting and inserting under one write lock gives
                // 0 to 149.
                RETURN_IF_FAILED(shared.insert("INSERT INTO t VALUES (?)", {*shared.scalar("SELECT count(*) FROM t")}));
                return {};
            }));
        }
    };
    {
        // The threads join as the block ends, so the count below sees all 3 × 50 rows.
        const std::jthread first(count), second(count), third(count);
    }
    EXPECT_EQ(*(*Database::open(path))->scalar("SELECT count(*) FROM t"), 150);
}

TEST(Database, ADamagedFileIsSetAsideAndMadeAnew)
{
    const QString path = support::scratchPath("queue.sqlite");
    const QString schema = "CREATE TABLE IF NOT EXISTS job (id INTEGER PRIMARY KEY, name TEXT)";
    {
        const auto database = *Database::openSettingAsideDamage(path, schema);
        for (int number = 0; number < 200; ++number)
            ASSERT_OK(database->insert("INSERT INTO job (name) VALUES (?)", {QString(500, 'x')}));
    }
    const QByteArray whole = support::contentOf(path);
    // Half a file, a file without SQLite's header, and one whose first 8192 bytes are whole, so
    // that only a look at later pages finds the damage.
    const QList<QByteArray> damages{whole.left(whole.size() / 2), QByteArray(5000, '\x9c'),
                                    whole.left(8192) + QByteArray(whole.size() - 8192, '\0')};
    for (const QByteArray& damaged : damages) {
        // A journal left by the round before belongs to other content and must not be applied to
        // these bytes.
        for (const char* journal : {"-wal", "-shm"})
            files::discard(path + journal);
        ASSERT_OK(files::write(path, damaged));
        const auto database = Database::openSettingAsideDamage(path, schema);
        ASSERT_OK(database);
        EXPECT_OK((*database)->insert("INSERT INTO job (name) VALUES (?)", {"after"}));
        // One row, not 201: the table was made anew.
        EXPECT_EQ(*(*database)->scalar("SELECT count(*) FROM job"), 1);
        const QStringList kept = QDir(support::scratchPath(".")).entryList({"queue.sqlite.damaged-*"});
        EXPECT_TRUE(std::ranges::any_of(
            kept, [&](const QString& name) { return support::contentOf(support::scratchPath(name)) == damaged; }));
    }
}

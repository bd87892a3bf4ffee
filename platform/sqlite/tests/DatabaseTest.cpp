#include "platform/sqlite/Database.h"

#include "tests/support/TestSupport.h"

using sqlite::Database;

TEST(Database, BindsValuesAndRollsBackFailedWork)
{
    const auto database = *Database::open(support::scratchPath("a.sqlite"));
    ASSERT_OK(database->executeScript("CREATE TABLE t (date, name, data)"));
    const QVariantMap row{
        {"date", 20240305140709251LL}, {"name", "'); DROP TABLE t; -- ü"}, {"data", QByteArray("\0a", 2)}};
    const auto add = [&] {
        return database->insert("INSERT INTO t VALUES (?, ?, ?)", {row["date"], row["name"], row["data"]});
    };

    EXPECT_OK(database->transaction([&]() -> Result<> {
        RETURN_IF_FAILED(add());
        EXPECT_FALSE(database->transaction([&]() -> Result<> {
            RETURN_IF_FAILED(add());
            return database->executeScript("nonsense");
        }));
        return {};
    }));
    EXPECT_EQ(*database->rows("SELECT * FROM t"), QList<QVariantMap>{row});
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
                RETURN_IF_FAILED(shared.insert("INSERT INTO t VALUES (?)", {*shared.scalar("SELECT count(*) FROM t")}));
                return {};
            }));
        }
    };
    {
        const std::jthread first(count), second(count), third(count);
    }
    EXPECT_EQ(*(*Database::open(path))->scalar("SELECT count(*) FROM t"), 150);
}

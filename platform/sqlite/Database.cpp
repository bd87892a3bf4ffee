/*
 * Wraps one SQLite connection behind calls that return a Result. Queries with parameters all pass
 * through forEachRow, which leases a prepared statement, binds the values, steps through the rows
 * and gives the statement back; execute, insert, rows and scalar are built on it. Scripts go
 * straight to sqlite3_exec. The State holds the connection, the kept statements and a recursive
 * mutex, held for the length of a call, so that a row callback or a transaction's work can use the
 * same database again on its thread. Transactions nest by means of savepoints.
 */
#include "platform/sqlite/Database.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/NativePath.h"
#include "platform/Values.h"

#include <QDeadlineTimer>
#include <QScopeGuard>

#include <sqlite3.h>
#include <unordered_map>

namespace sqlite {

namespace {

constexpr int kBusyTimeoutMilliseconds = 30'000;
// Not a hard limit: busy statements survive the clearing in `take`.
constexpr size_t kMostKeptStatements = 200;

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

int bind(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (values::isNull(value))
        return sqlite3_bind_null(statement, index);
    // Whole numbers don't pass through a double, which is exact only up to 2^53. A bool is stored
    // as 0 or 1 and so reads back as an integer.
    if (values::isInteger(value) || values::isBool(value))
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    if (values::isNumber(value))
        return sqlite3_bind_double(statement, index, value.toDouble());
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which are gone when this function returns,
        // before the statement is stepped.
        return sqlite3_bind_blob64(statement, index, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
    }
    // A path keeps the bytes of a name that is not UTF-8, so that it reads back as the same file.
    const QByteArray text = NativePath::encode(value.toString());
    return sqlite3_bind_text64(statement, index, text.constData(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

// A Row reads the statement's current row in place, so it is of use only during the visit it is
// passed to.
bool Row::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 Row::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double Row::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString Row::text(int column) const
{
    return NativePath::decode(bytes(column));
}

QByteArray Row::blob(int column) const
{
    return bytes(column).toByteArray();
}

// The view points into SQLite's memory and lasts only until the statement moves on or is reset;
// `text` and `blob` copy out of it. A NULL column gives an empty view.
QByteArrayView Row::bytes(int column) const
{
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    return {data, sqlite3_column_bytes(m_statement, column)};
}

// Goes by the type of the stored value, not the column's declared type, so one column may give
// different types from row to row. NULL gives an invalid QVariant.
QVariant Row::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return integer(column);
    case SQLITE_FLOAT:
        return real(column);
    case SQLITE_TEXT:
        return text(column);
    case SQLITE_BLOB:
        return blob(column);
    default:
        return {};
    }
}

QVariantMap Row::toMap() const
{
    QVariantMap map;
    for (int column = 0; column < sqlite3_column_count(m_statement); ++column) {
        // NULL columns are left out, so a missing key means NULL. Where two columns share a name,
        // the later one that isn't NULL wins.
        if (!isNull(column))
            map.insert(QString::fromUtf8(sqlite3_column_name(m_statement, column)), value(column));
    }
    return map;
}

struct Database::State {
    // Declared before `statements`, so it is destroyed after them and the kept statements are
    // finalized first.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> connection{nullptr, sqlite3_close_v2};
    std::recursive_mutex mutex;
    /// A prepared statement, and whether a call runs it now.
    struct Kept {
        Statement statement;
        bool isBusy = false;
    };
    // Leases point into these entries. An unordered_map doesn't move its elements when it grows,
    // so only erasing an entry could leave such a pointer dangling.
    std::unordered_map<QString, Kept> statements;

    /// A statement for one call: the kept one, or one of its own where a row callback runs the same query already.
    struct Lease {
        sqlite3_stmt* statement = nullptr;
        bool* isBusy = nullptr; ///< The kept statement's; none for one of its own, which goes with the lease
        Statement own{nullptr, sqlite3_finalize};
    };

    Error lastError() const
    {
        // The mask reduces an extended code to its primary one: SQLITE_BUSY_SNAPSHOT, 517, becomes
        // SQLITE_BUSY, 5. Callers can then compare with the primary codes.
        return {kErrorDomain, sqlite3_errcode(connection.get()) & 0xFF,
                QString::fromUtf8(sqlite3_errmsg(connection.get()))};
    }

    Statement prepare(const QString& sql) const
    {
        sqlite3_stmt* statement = nullptr;
        // Only the first statement in `sql` is prepared; several at once need executeScript. On
        // failure the pointer stays null and the connection holds the error.
        sqlite3_prepare_v2(connection.get(), sql.toUtf8().constData(), -1, &statement, nullptr);
        return {statement, sqlite3_finalize};
    }

    /// Marks the kept statement busy in place, where taking it out of the table and putting it back would hash the
    /// query twice and make its entry anew for each call.
    Lease take(const QString& sql)
    {
        const auto found = statements.find(sql);
        if (found != statements.end() && !found->second.isBusy) {
            found->second.isBusy = true;
            return {found->second.statement.get(), &found->second.isBusy};
        }
        Statement prepared = prepare(sql);
        // An entry found at this point is busy, so the caller gets a statement of its own and the
        // table stays as it is.
        if (!prepared || found != statements.end()) {
            sqlite3_stmt* const statement = prepared.get();
            return {statement, nullptr, std::move(prepared)};
        }
        // Idle statements are all dropped at once. Busy ones must stay, as a call further up the
        // stack is still stepping them.
        if (statements.size() >= kMostKeptStatements)
            std::erase_if(statements, [](const auto& each) { return !each.second.isBusy; });
        Kept& kept = statements.emplace(sql, Kept{std::move(prepared), true}).first->second;
        return {kept.statement.get(), &kept.isBusy};
    }

    static void giveBack(const Lease& lease)
    {
        // The reset ends the statement's hold on the database. Clearing the bindings keeps one
        // call's values from reaching the next, where a parameter left out then counts as NULL.
        sqlite3_reset(lease.statement);
        sqlite3_clear_bindings(lease.statement);
        if (lease.isBusy)
            *lease.isBusy = false;
    }
};

Database::Database(std::unique_ptr<State> state) : m_state(std::move(state)) {}

// Defined here because destroying the unique_ptr needs the complete State.
Database::~Database() = default;

Result<std::unique_ptr<Database>> Database::open(const QString& path, Durability durability, int pageSize)
{
    auto state = std::make_unique<State>();
    sqlite3* connection = nullptr;
    const int status = sqlite3_open_v2(path.toUtf8().constData(), &connection,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Taken over before the status is looked at, since SQLite usually hands out a connection even
    // when opening fails, and it has to be closed.
    state->connection.reset(connection);
    if (status != SQLITE_OK)
        return Error{kErrorDomain, status, "Could not open " + path + ": " + sqlite3_errstr(status)};
    sqlite3_busy_timeout(connection, kBusyTimeoutMilliseconds);
    std::unique_ptr<Database> database(new Database(std::move(state)));
    // Must come before the switch to write-ahead mode, after which the page size can't change.
    RETURN_IF_FAILED(database->executeScript("PRAGMA page_size = " + QString::number(pageSize)));

    // When two processes make the file at once, the switch to write-ahead mode fails without using the busy timeout.
    for (const QDeadlineTimer deadline(kBusyTimeoutMilliseconds);; sqlite3_sleep(5)) {
        const Result<> switched = database->executeScript("PRAGMA journal_mode = WAL");
        if (switched)
            break;
        // Only a busy file is tried again, every 5 milliseconds until the deadline; other errors
        // return at once.
        if (switched.error().code != SQLITE_BUSY || deadline.hasExpired())
            return switched.error();
    }
    RETURN_IF_FAILED(database->executeScript(
        durability == Durability::SurvivesPowerLoss ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL"));
    return database;
}

Result<std::unique_ptr<Database>> Database::openSettingAsideDamage(const QString& path, const QString& schema)
{
    const auto attempt = [&]() -> Result<std::unique_ptr<Database>> {
        auto database = open(path);
        RETURN_IF_FAILED(database);
        const Result<QVariant> check = (*database)->scalar("PRAGMA quick_check");
        RETURN_IF_FAILED(check);
        if (check->toString() != u"ok")
            return Error{kErrorDomain, SQLITE_CORRUPT, path + " is damaged: " + check->toString()};
        // The schema runs at each opening, so it must accept a file that has it already. The
        // transaction keeps a failure halfway from leaving part of it.
        RETURN_IF_FAILED((*database)->transaction([&] { return (*database)->executeScript(schema); }));
        return database;
    };
    auto database = attempt();
    // Other failures, such as a locked file, are returned and leave the file where it is.
    const bool isDamaged = !database && database.error().domain == kErrorDomain &&
                           (database.error().code == SQLITE_NOTADB || database.error().code == SQLITE_CORRUPT);
    if (!isDamaged)
        return database;
    logLine("%@ It is set aside, and a new one takes its place.", database.error());
    // The failed attempt has closed its connection by now. The journals go first, so that stopping
    // halfway can't leave an old journal beside a new database.
    for (const char* journal : {"-wal", "-shm"}) {
        if (files::exists(path + journal))
            RETURN_IF_FAILED(files::setAside(path + journal));
    }
    RETURN_IF_FAILED(files::setAside(path));
    return attempt();
}

// Stops at the first statement that fails; those before it stay done unless a transaction
// surrounds the script.
Result<> Database::executeScript(const QString& sql)
{
    const std::scoped_lock lock(m_state->mutex);
    if (sqlite3_exec(handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return m_state->lastError();
    return {};
}

Result<qint64> Database::execute(const QString& sql, const QVariantList& parameters)
{
    const std::scoped_lock lock(m_state->mutex);
    RETURN_IF_FAILED(forEachRow(sql, parameters, [](const Row&) { return true; }));
    // Read under the same lock, so no other thread's change is counted. Statements other than
    // INSERT, UPDATE and DELETE don't set this number, which then still belongs to an earlier one.
    return sqlite3_changes64(handle());
}

Result<qint64> Database::insert(const QString& sql, const QVariantList& parameters)
{
    const std::scoped_lock lock(m_state->mutex);
    RETURN_IF_FAILED(execute(sql, parameters));
    return sqlite3_last_insert_rowid(handle());
}

Result<> Database::forEachRow(const QString& sql, const QVariantList& parameters,
                              const std::function<bool(const Row&)>& visit)
{
    const std::scoped_lock lock(m_state->mutex);
    const State::Lease lease = m_state->take(sql);
    sqlite3_stmt* const statement = lease.statement;
    if (!statement)
        return m_state->lastError();
    // A returned error is built before this guard runs, so the reset can't overwrite it.
    const auto keep = qScopeGuard([&] { State::giveBack(lease); });
    for (int index = 0; index < parameters.size(); ++index) {
        // SQLite numbers parameters from 1. One value too many is an error here.
        if (bind(statement, index + 1, parameters[index]) != SQLITE_OK)
            return m_state->lastError();
    }
    for (;;) {
        const int status = sqlite3_step(statement);
        if (status != SQLITE_ROW && status != SQLITE_DONE)
            return m_state->lastError();
        // A visit that returns false ends the query early, as a success.
        if (status == SQLITE_DONE || !visit(Row(statement)))
            return {};
    }
}

Result<QList<QVariantMap>> Database::rows(const QString& sql, const QVariantList& parameters)
{
    QList<QVariantMap> all;
    RETURN_IF_FAILED(forEachRow(sql, parameters, [&](const Row& row) {
        all.append(row.toMap());
        return true;
    }));
    return all;
}

// No row and a NULL in the first column both give an invalid QVariant.
Result<QVariant> Database::scalar(const QString& sql, const QVariantList& parameters)
{
    QVariant first;
    RETURN_IF_FAILED(forEachRow(sql, parameters, [&](const Row& row) {
        first = row.value(0);
        return false;
    }));
    return first;
}

Result<> Database::transaction(const std::function<Result<>()>& work)
{
    const std::scoped_lock lock(m_state->mutex);
    // Autocommit is off inside a transaction, so a nested call sees 0 and makes a savepoint.
    const bool isOutermost = sqlite3_get_autocommit(handle()) != 0;
    // IMMEDIATE takes the write lock at the start, where the busy timeout applies, rather than at
    // the first write, when a transaction that has already read may be refused.
    RETURN_IF_FAILED(execute(isOutermost ? "BEGIN IMMEDIATE" : "SAVEPOINT nested"));
    // Rolling back to a savepoint leaves it open, hence the RELEASE. Nested calls can share one
    // name because SQLite picks the innermost.
    auto rollBack = qScopeGuard([&] {
        // It fails only when SQLite has rolled back already.
        std::ignore = executeScript(isOutermost ? "ROLLBACK" : "ROLLBACK TO nested; RELEASE nested");
    });
    RETURN_IF_FAILED(work());
    RETURN_IF_FAILED(execute(isOutermost ? "COMMIT" : "RELEASE nested"));
    // Dismissed only after the commit has succeeded, so a failed commit is rolled back too.
    rollBack.dismiss();
    return {};
}

sqlite3* Database::handle() const
{
    return m_state->connection.get();
}

} // namespace sqlite

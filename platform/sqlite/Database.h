#pragma once

#include "platform/Result.h"

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace sqlite {

/// Errors carry SQLite's primary result code.
inline const QString kErrorDomain = QStringLiteral("SQLite");

/// The current row of a query. It is valid only inside the callback that receives it.
class Row {
public:
    explicit Row(sqlite3_stmt* statement) : m_statement(statement) {}

    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;
    QByteArrayView bytes(int column) const; ///< A blob or a text without copying it.
    QVariant value(int column) const;
    QVariantMap toMap() const; ///< By column name, without the null columns.

private:
    sqlite3_stmt* m_statement;
};

/// One connection. Threads may share it: each call, and each transaction as a whole, holds its lock.
/// Values always travel as bound "?" parameters: texts, numbers, booleans, byte arrays, and invalid for NULL.
class Database {
public:
    enum class Durability {
        SurvivesCrash,    ///< A commit survives the death of the process.
        SurvivesPowerLoss ///< A commit is on the disk before it returns.
    };

    /// Opens or makes the file, in write-ahead mode and with a busy timeout, so that processes can share it.
    /// `pageSize` counts only when the file is made.
    static Result<std::unique_ptr<Database>>
    open(const QString& path, Durability durability = Durability::SurvivesCrash, int pageSize = 4096);

    /// Opens the file and runs the schema in one transaction. A file that is not a database or fails SQLite's quick
    /// check is set aside (`files::setAside`, with its journal) and made anew: for files whose rows can be done
    /// without, such as a queue, where a damaged file would stop all work for good.
    static Result<std::unique_ptr<Database>> openSettingAsideDamage(const QString& path, const QString& schema);
    ~Database();

    /// Runs statements that take no parameters, such as a schema.
    Result<> executeScript(const QString& sql);

    /// Runs one statement and gives the number of rows it changed. Statements are prepared once and kept.
    Result<qint64> execute(const QString& sql, const QVariantList& parameters = {});

    /// Runs an INSERT and gives the new row's ID.
    Result<qint64> insert(const QString& sql, const QVariantList& parameters = {});

    /// Calls `visit` for each row until it answers false.
    Result<> forEachRow(const QString& sql, const QVariantList& parameters,
                        const std::function<bool(const Row&)>& visit);

    Result<QList<QVariantMap>> rows(const QString& sql, const QVariantList& parameters = {});

    /// The first column of the first row; invalid when there is no row.
    Result<QVariant> scalar(const QString& sql, const QVariantList& parameters = {});

    /// Runs `work` in an immediate transaction, committed unless it fails. Transactions may nest.
    Result<> transaction(const std::function<Result<>()>& work);

    /// For what the calls above don't cover, such as adding SQL functions.
    sqlite3* handle() const;

private:
    struct State;
    explicit Database(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace sqlite

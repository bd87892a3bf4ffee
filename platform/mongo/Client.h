#pragma once

#include "platform/mongo/JsonCursor.h"
#include "platform/mongo/Query.h"

#include <memory>

namespace mongo {

/// Errors carry the server's own code, or one of `ErrorCode`.
inline const QString kErrorDomain = QStringLiteral("MongoDB");

enum ErrorCode {
    Unreachable = -1,     ///< No server listens, or the connection broke.
    InvalidDocument = -2, ///< A key or a value can't be stored.
    DuplicateKey = 11000
};

/// Work that this thread does once its next command has been sent, before it waits for the reply, while the server
/// finds it: a thread that would otherwise sleep through the round trip. Set aside while this lives; dropped where no
/// command is sent by then. Keep it short beside the server's answer, as the reply is read only after it.
class WhileAwaitingReply {
public:
    WhileAwaitingReply(void (*work)(void* context), void* context);
    ~WhileAwaitingReply();
    Q_DISABLE_COPY_MOVE(WhileAwaitingReply)
};

/// Values to set, under dotted keys, in the first document that matches.
struct Update {
    Filter filter;
    QVariantMap values;
};

/// One collection of a server. Cheap to copy, usable from any thread, and valid even after its client is gone.
/// Every call blocks until the server has answered.
class Collection {
public:
    /// Each item is a `QVariantMap`, so that a page goes into a reply as it is.
    Result<QVariantList> find(const Filter& filter, const FindOptions& options = {}) const;

    /// The matches as JSON text, written as they arrive in batches of `batchSize` documents: for a large page, far
    /// cheaper than `find` and then a JSON writer, and held only a batch at a time.
    Result<JsonCursor> findJson(const Filter& filter, const FindOptions& options, qint64 batchSize,
                                MatchCount count = MatchCount::Unwanted) const;

    /// The first match, or nothing.
    Result<std::optional<QVariantMap>> findOne(const Filter& filter) const;

    Result<qint64> count(const Filter& filter = {}) const;

    /// The different values under a dotted key among the matches. A list counts by its elements.
    Result<QVariantList> distinct(const QString& key, const Filter& filter = {}) const;

    /// Stores a document, under a fresh ID unless it has one, and gives that ID.
    Result<QString> insert(const QVariantMap& document) const;

    /// Stores documents in order, far faster than one by one, and gives their IDs. Stops at the first that fails.
    Result<QStringList> insertMany(const QList<QVariantMap>& documents) const;

    /// Sets values under dotted keys in the first match, or in all, and gives the number of documents matched.
    Result<qint64> updateOne(const Filter& filter, const QVariantMap& values) const;
    Result<qint64> updateMany(const Filter& filter, const QVariantMap& values) const;

    /// Applies updates in order, far faster than one by one. Stops at the first that fails.
    Result<> updateEach(const QList<Update>& updates) const;

    /// Removes every match and gives their number.
    Result<qint64> remove(const Filter& filter) const;

    /// Makes a single-field index. One that exists already is fine.
    Result<> createIndex(const SortKey& key) const;

    /// Makes an index on several fields, in this order: a filter on the first ones and a sort by the next are read
    /// from it in order. It is named as `mongod` names it, "trash_1_importdate_-1". One that exists already is fine.
    Result<> createCompoundIndex(const QList<SortKey>& fields) const;

    /// Makes an index that searches for text in these fields. One that exists already is fine. `mongod` keeps one
    /// such index to a collection and searches it only with its own text operator.
    Result<> createTextIndex(const QString& name, const QStringList& fields) const;

    /// Drops the index of this name, which must exist.
    Result<> dropIndex(const QString& name) const;

    /// The names of the collection's indexes.
    Result<QStringList> indexNames() const;

private:
    friend class Client;
    Collection(std::shared_ptr<ConnectionPool> pool, QByteArray database, QByteArray name);
    Result<qint64> update(const Filter& filter, const QVariantMap& values, bool everyMatch) const;

    std::shared_ptr<ConnectionPool> m_pool;
    QByteArray m_database;
    QByteArray m_name;
};

/// The way to one database server on this machine. Cheap to copy and usable from any thread: copies share
/// connections, which are opened when needed and kept. With no server there, calls fail at once as `Unreachable`.
class Client {
public:
    /// Connects to nothing yet.
    explicit Client(int port);

    int port() const;

    /// By its full name, the database's first: "corvix.assets".
    Collection collection(const QString& fullName) const;
    Collection collection(const QString& database, const QString& name) const;

    Result<> ping() const;

    /// Flushes the server's files and holds back writes, so that its folder can be copied. Locks are counted.
    Result<> fsyncLock() const;
    Result<> fsyncUnlock() const;

    /// Tells the server to end. It hangs up without an answer, so wait for its process to know that it has.
    void shutdown() const;

private:
    std::shared_ptr<ConnectionPool> m_pool;
};

} // namespace mongo

/*
 * Runs queries, writes, index changes and server commands against a MongoDB server, with every
 * connection borrowed from one shared pool. Work takes one of two paths: a command built from
 * variant maps goes through the pool's `run` and its reply is picked apart here, or a function
 * handed to the pool's `use` calls the driver directly and reports success as a bool. The direct
 * path serves streamed reads, bulk inserts and commands whose field order matters. Failures travel
 * back as `Result` values. Collections share ownership of the pool with the client that made them,
 * so they can outlive it.
 */
#include "platform/mongo/Client.h"

#include "platform/mongo/Bson.h"
#include "platform/mongo/ConnectionPool.h"

namespace mongo {
namespace {

const QByteArray kAdminDatabase = "admin";

/// The server cuts batches by size; by default it would also cut the first after 101 documents.
constexpr qint64 kLargestBatch = 100'000;

// Owns a driver object. The deleter is a plain function pointer, so each handle must be given its
// destroy function when it is made.
template <typename T>
using Handle = std::unique_ptr<T, void (*)(T*)>;

// The handle belongs to the borrowed client, so it must be gone before the function given to the
// pool returns.
Handle<mongoc_collection_t> open(mongoc_client_t* client, const QByteArray& database, const QByteArray& name)
{
    return {mongoc_client_get_collection(client, database.constData(), name.constData()), mongoc_collection_destroy};
}

// For an update, `n` counts the documents that matched, even those that already held the new
// values. A reply without it counts as 0.
Result<qint64> matchCount(const Result<QVariantMap>& reply)
{
    RETURN_IF_FAILED(reply);
    return reply->value("n").toLongLong();
}

Result<> withoutReply(const Result<QVariantMap>& reply)
{
    RETURN_IF_FAILED(reply);
    return {};
}

} // namespace

Collection::Collection(std::shared_ptr<ConnectionPool> pool, QByteArray database, QByteArray name)
    : m_pool(std::move(pool)), m_database(std::move(database)), m_name(std::move(name))
{}

Result<QVariantList> Collection::find(const Filter& filter, const FindOptions& options) const
{
    // Both are encoded before a connection is borrowed, so a filter that can't be stored fails
    // without reaching the server.
    const auto query = Bson::from(filter);
    const auto settings = Bson::findSettings(options, kLargestBatch);
    RETURN_IF_FAILED(query);
    RETURN_IF_FAILED(settings);

    QVariantList documents;
    RETURN_IF_FAILED(m_pool->use([&](mongoc_client_t* client, bson_error_t* error) {
        const auto collection = open(client, m_database, m_name);
        // Declared after the collection, so that it is destroyed before it.
        const Handle<mongoc_cursor_t> cursor(
            mongoc_collection_find_with_opts(collection.get(), query->get(), settings->get(), nullptr),
            mongoc_cursor_destroy);
        // The cursor owns each document only until its next step, hence the conversion inside the
        // loop.
        for (const bson_t* document = nullptr; mongoc_cursor_next(cursor.get(), &document);)
            documents.append(toVariantMap(*document));
        // The loop ends in the same way at the last document and at a failure. Only this check
        // tells them apart, and after a failure the documents read so far are dropped.
        return !mongoc_cursor_error(cursor.get(), error);
    }));
    return documents;
}

Result<JsonCursor> Collection::findJson(const Filter& filter, const FindOptions& options, qint64 batchSize,
                                        MatchCount count) const
{
    return JsonCursor::open(m_pool, m_database, m_name, filter, options, batchSize, count);
}

// No match is a success that holds nothing; a failure is reserved for a query that could not run.
Result<std::optional<QVariantMap>> Collection::findOne(const Filter& filter) const
{
    const auto found = find(filter, {.limit = 1});
    RETURN_IF_FAILED(found);
    return found->isEmpty() ? std::nullopt : std::optional(found->front().toMap());
}

Result<qint64> Collection::count(const Filter& filter) const
{
    return matchCount(m_pool->run(m_database, "count", QString(m_name), {{"query", filter}}));
}

Result<QVariantList> Collection::distinct(const QString& key, const Filter& filter) const
{
    const auto reply = m_pool->run(m_database, "distinct", QString(m_name), {{"key", key}, {"query", filter}});
    RETURN_IF_FAILED(reply);
    return reply->value("values").toList();
}

Result<QString> Collection::insert(const QVariantMap& document) const
{
    const auto ids = insertMany({document});
    RETURN_IF_FAILED(ids);
    return ids->front();
}

// Returns one ID for each document, in the order given, which `insert` relies on when it takes the
// first.
Result<QStringList> Collection::insertMany(const QList<QVariantMap>& documents) const
{
    QStringList ids;
    std::vector<Bson> encoded;
    std::vector<const bson_t*> pointers;
    // A copy, so that an ID added here does not show in the caller's document.
    for (QVariantMap document : documents) {
        if (!document.contains(kIdKey))
            document[kIdKey] = newObjectId();
        ids << document[kIdKey].toString();
        // All documents are encoded before any is sent: one that can't be encoded fails the call
        // with nothing inserted.
        auto bson = Bson::from(document);
        RETURN_IF_FAILED(bson);
        // `encoded` owns what the pointers refer to and must live until the insert is done. It
        // also grows during the loop, so moving a `Bson` has to leave its `bson_t` in place.
        pointers.push_back(encoded.emplace_back(std::move(*bson)).get());
    }
    if (ids.isEmpty())
        return ids;

    // The server judges the keys. The driver would also refuse empty ones, which outside metadata may hold.
    const Bson settings;
    BSON_APPEND_BOOL(settings.get(), "validate", false);
    RETURN_IF_FAILED(m_pool->use([&](mongoc_client_t* client, bson_error_t* error) {
        return mongoc_collection_insert_many(open(client, m_database, m_name).get(), pointers.data(), pointers.size(),
                                             settings.get(), nullptr, error);
    }));
    return ids;
}

Result<qint64> Collection::updateOne(const Filter& filter, const QVariantMap& values) const
{
    return update(filter, values, false);
}

Result<qint64> Collection::updateMany(const Filter& filter, const QVariantMap& values) const
{
    return update(filter, values, true);
}

// `$set` changes only the fields named in `values` and leaves the others as they are. Without
// `multi`, the server stops at the first match.
Result<qint64> Collection::update(const Filter& filter, const QVariantMap& values, bool everyMatch) const
{
    const QVariantMap statement{{"q", filter}, {"u", QVariantMap{{"$set", values}}}, {"multi", everyMatch}};
    return matchCount(m_pool->run(m_database, "update", QString(m_name), {{"updates", QVariantList{statement}}}));
}

Result<qint64> Collection::remove(const Filter& filter) const
{
    // A limit of 0 removes every match, so an empty filter empties the collection.
    const QVariantMap statement{{"q", filter}, {"limit", 0}};
    return matchCount(m_pool->run(m_database, "delete", QString(m_name), {{"deletes", QVariantList{statement}}}));
}

Result<> Collection::createIndex(const SortKey& key) const
{
    return createCompoundIndex({key});
}

Result<> Collection::createCompoundIndex(const QList<SortKey>& fields) const
{
    // The key is written field by field: its order is the index's, which a map would sort by name.
    QStringList names;
    // Fields `a` and `b` with orders of 1 and -1 give the name `a_1_b_-1`.
    for (const SortKey& field : fields)
        names << field.key + '_' + QString::number(int(field.order));
    const QByteArray name = names.join('_').toUtf8();
    Bson command;
    bson_t indexes;
    bson_t index;
    bson_t key;
    // Each begin opens a child inside its parent, which must not be appended to until that child
    // is ended. The chain stops at the first append that fails.
    bool built = bson_append_utf8(command.get(), "createIndexes", -1, m_name.constData(), int(m_name.size())) &&
                 bson_append_array_begin(command.get(), "indexes", -1, &indexes) &&
                 bson_append_document_begin(&indexes, "0", -1, &index) &&
                 bson_append_document_begin(&index, "key", -1, &key);
    // The key is passed as null-terminated text, so a null inside it would silently cut the name
    // short; such a field is refused instead.
    for (const SortKey& field : fields)
        built = built && !field.key.contains(QChar::Null) &&
                bson_append_int64(&key, field.key.toUtf8().constData(), -1, int(field.order));
    built = built && bson_append_document_end(&index, &key) &&
            bson_append_utf8(&index, "name", -1, name.constData(), int(name.size())) &&
            bson_append_document_end(&indexes, &index) && bson_append_array_end(command.get(), &indexes);
    if (!built || fields.isEmpty())
        return Error{kErrorDomain, InvalidDocument, "An index needs fields whose names the database can store"};
    return m_pool->use([&](mongoc_client_t* client, bson_error_t* error) {
        bson_t reply;
        const bool ran =
            mongoc_client_command_simple(client, m_database.constData(), command.get(), nullptr, &reply, error);
        // The driver sets up the reply even when the command fails, so it is freed on both paths.
        bson_destroy(&reply);
        return ran;
    });
}

Result<> Collection::createTextIndex(const QString& name, const QStringList& fields) const
{
    // A map sorts the fields by name, which does no harm here: the order of a text index's fields
    // has no meaning.
    QVariantMap key;
    for (const QString& field : fields)
        key.insert(field, "text");
    const QVariantMap index{{"key", key}, {"name", name}};
    return withoutReply(m_pool->run(m_database, "createIndexes", QString(m_name), {{"indexes", QVariantList{index}}}));
}

Result<> Collection::dropIndex(const QString& name) const
{
    return withoutReply(m_pool->run(m_database, "dropIndexes", QString(m_name), {{"index", name}}));
}

Result<QStringList> Collection::indexNames() const
{
    const auto reply = m_pool->run(m_database, "listIndexes", QString(m_name));
    RETURN_IF_FAILED(reply);
    QStringList names;
    // The reply describes a cursor, and the names are taken from its first batch.
    for (const QVariant& index : reply->value("cursor").toMap().value("firstBatch").toList())
        names << index.toMap().value("name").toString();
    return names;
}

Client::Client(int port) : m_pool(std::make_shared<ConnectionPool>(port)) {}

int Client::port() const
{
    return m_pool->port();
}

// Splits at the first dot only, as a collection's name may hold dots: `media.clips.files` is the
// collection `clips.files` in the database `media`.
Collection Client::collection(const QString& fullName) const
{
    return collection(fullName.section('.', 0, 0), fullName.section('.', 1));
}

Collection Client::collection(const QString& database, const QString& name) const
{
    return {m_pool, database.toUtf8(), name.toUtf8()};
}

Result<> Client::ping() const
{
    return withoutReply(m_pool->run(kAdminDatabase, "ping", 1));
}

// Blocks writes on the whole server until `fsyncUnlock`. The server counts locks, so each needs an
// unlock of its own.
Result<> Client::fsyncLock() const
{
    return withoutReply(m_pool->run(kAdminDatabase, "fsync", 1, {{"lock", true}}));
}

Result<> Client::fsyncUnlock() const
{
    return withoutReply(m_pool->run(kAdminDatabase, "fsyncUnlock", 1));
}

void Client::shutdown() const
{
    // A server that shuts down may close the connection before it replies, so a failure here says
    // nothing about whether it stopped.
    std::ignore = m_pool->run(kAdminDatabase, "shutdown", 1);
}

} // namespace mongo

/*
 * Answers the commands that manage indexes, collections and the server itself. Each handler
 * returns either a reply or an error, which RETURN_IF_FAILED hands up from any depth, also out of
 * the callbacks given to the store. Requests are parsed before the store is used, so a malformed
 * one costs no transaction. `createIndexes` is the long one: a first write registers the indexes,
 * then two loops of short writes fill and merge the text indexes.
 */
#include "document-server/Errors.h"
#include "document-server/commands/Commands.h"

namespace docserver::commands {
namespace {

constexpr qint32 kWireVersion = 8;
constexpr qint32 kMaxWriteBatchSize = 100'000;

// Called first by `fsync`, `fsyncUnlock` and `shutdown`, so that a request to another database is
// refused before it has any effect.
Result<> requireAdmin(const Request& request)
{
    if (request.database != "admin")
        return failure(Code::IllegalOperation, "This command runs only on the admin database", request.command());
    return {};
}

// Checks one specification and adds its index, unless the collection already has one with the same
// key. That counts as success even if the names differ, so a client may ask for its indexes at
// every start.
Result<> ensureIndex(Collection& collection, Document index)
{
    RETURN_IF_FAILED(refuseUnknownOptions(index, "key name background v ns"));
    const Value key = index["key"];
    const std::string name(index["name"].text());
    bool isText = false;
    // One text field is enough to make it a text index, so a mix such as `a: "text", b: 1` goes to
    // the strict branch and is refused there.
    for (const Field& field : key.document())
        isText = isText || field.value.type == Type::Text;
    if (isText) {
        // Every field of a text index is searched alike: none of them orders.
        for (const Field& field : key.document()) {
            RETURN_IF_FAILED(FieldPath::parse(field.name));
            if (field.value.type != Type::Text || field.value.text() != "text")
                return failure(Code::BadValue, "A text index has only fields of the kind \"text\"");
        }
    } else {
        // Parsed only to check the key; `addIndex` gets the key as the client wrote it.
        const auto fields = Sort::parse(key.document());
        RETURN_IF_FAILED(fields);
    }
    // A key that is no document reads as an empty one, and a name that is no text as an empty
    // text, so wrong types are refused here too.
    if (key.document().isEmpty() || name.empty())
        return failure(Code::BadValue, "An index needs a key and a name");

    for (const Index& existing : collection.indexes()) {
        // Order keys take in names, directions and the order of the fields, but not the type of a
        // number: `a: 1` equals `a: 1.0`, while `a, b` differs from `b, a`. The key is compared
        // before the name, or asking again for an existing index would fail on its own name.
        if (orderKey(Document(existing.specification).asValue()) == orderKey(key))
            return {};
        if (existing.name == name)
            return failure(Code::IndexKeySpecsConflict, "An index with another key has this name", name);
    }
    return collection.addIndex(name, key.document());
}

Result<Builder> lockReply(const Result<int>& locks)
{
    RETURN_IF_FAILED(locks);
    return Builder().addInt64("lockCount", *locks);
}

} // namespace

// Serves three command names. The flag is named after the one that was used: `isWritablePrimary`
// for `hello`, `ismaster` for both older spellings.
Result<Builder> hello(Context&, const Request& request)
{
    return Builder()
        .addBool(request.command() == "hello" ? "isWritablePrimary" : "ismaster", true)
        .addInt32("maxBsonObjectSize", kMaxDocumentSize)
        .addInt32("maxMessageSizeBytes", kMaxMessageSize)
        .addInt32("maxWriteBatchSize", kMaxWriteBatchSize)
        .addInt32("minWireVersion", 0)
        .addInt32("maxWireVersion", kWireVersion)
        .addBool(kCountsMatchesField, true);
}

Result<Builder> ping(Context&, const Request&)
{
    return Builder();
}

Result<Builder> createIndexes(Context& context, const Request& request)
{
    const auto target = request.target();
    const auto indexes = request.documents("indexes");
    RETURN_IF_FAILED(target);
    RETURN_IF_FAILED(indexes);
    Builder reply;
    std::vector<std::string> building; // text indexes
    // All specifications are handled in one write. The first that is refused fails the callback,
    // and the request ends without a reply.
    RETURN_IF_FAILED(context.store.write([&](sqlite::Database& database) -> Result<> {
        auto collection = Collection::openOrCreate(database, *target);
        RETURN_IF_FAILED(collection);
        reply.addInt32("numIndexesBefore", qint32(collection->indexes().size()));
        for (const Document& index : *indexes)
            RETURN_IF_FAILED(ensureIndex(*collection, index));
        reply.addInt32("numIndexesAfter", qint32(collection->indexes().size()));
        // Goes through all indexes of the collection, not just those asked for. A request that
        // repeats one still being filled therefore waits for it as well.
        for (const Index& index : collection->indexes()) {
            if (index.filledTo)
                building.push_back(index.name);
        }
        return {};
    }));
    // A text index is built in steps, each a write of its own, so that other writes go on meanwhile; this one is
    // answered when the index is whole and merged, by whichever request built the last step.
    for (bool isBuilt = false; !isBuilt;) {
        // The collection is opened anew in each step, since other writes may have changed it in
        // between. This loop runs at least once, even without text indexes; the merging below is
        // skipped when `building` is empty.
        RETURN_IF_FAILED(context.store.writeGivingWay([&](sqlite::Database& database) -> Result<> {
            auto collection = Collection::open(database, *target);
            RETURN_IF_FAILED(collection);
            const auto filled = collection->fillTextIndexes();
            RETURN_IF_FAILED(filled);
            isBuilt = *filled;
            return {};
        }));
    }
    // Searches use the index from here on; its segments, one for each few steps, are merged into one meanwhile.
    for (bool isMerged = building.empty(); !isMerged;) {
        RETURN_IF_FAILED(context.store.writeGivingWay([&](sqlite::Database& database) -> Result<> {
            auto collection = Collection::open(database, *target);
            RETURN_IF_FAILED(collection);
            const auto merged = collection->mergeTextIndexes(building);
            RETURN_IF_FAILED(merged);
            isMerged = *merged;
            return {};
        }));
    }
    return reply;
}

Result<Builder> dropIndexes(Context& context, const Request& request)
{
    const auto target = request.target();
    RETURN_IF_FAILED(target);
    // A name, or a list of them.
    std::vector<std::string> names;
    // An empty list passes: the reply then gives the number of indexes and nothing is dropped.
    const Value asked = request.body["index"];
    if (asked.type == Type::Text)
        names.emplace_back(asked.text());
    else if (asked.type == Type::Array)
        for (const Field& name : asked.document()) {
            if (name.value.type != Type::Text)
                return failure(Code::TypeMismatch, "An index to drop is given by its name");
            names.emplace_back(name.value.text());
        }
    else
        return failure(Code::TypeMismatch, "An index to drop is given by its name");
    Builder reply;
    RETURN_IF_FAILED(context.store.write([&](sqlite::Database& database) -> Result<> {
        auto collection = Collection::open(database, *target);
        RETURN_IF_FAILED(collection);
        if (!collection->exists())
            return failure(Code::NamespaceNotFound, "There is no such collection", target->text());
        // Every name is checked before the first index is dropped, so one wrong name in a list
        // leaves all the indexes in place.
        for (const std::string& name : names) {
            if (name == "*")
                return failure(Code::CommandNotSupported, "Indexes are dropped by their names, not all at once");
            if (name == "_id_")
                return failure(Code::InvalidOptions, "The index on _id can't be dropped", name);
            if (std::ranges::find(collection->indexes(), name, &Index::name) == collection->indexes().end())
                return failure(Code::IndexNotFound, "There is no index of this name", name);
        }
        // Must be counted before the loop below, as the reply tells how many there were.
        reply.addInt32("nIndexesWas", qint32(collection->indexes().size()));
        for (const std::string& name : names)
            RETURN_IF_FAILED(collection->dropIndex(name));
        return {};
    }));
    return reply;
}

Result<Builder> listIndexes(Context& context, const Request& request)
{
    const auto target = request.target();
    RETURN_IF_FAILED(target);
    Builder batch;
    RETURN_IF_FAILED(context.read(*target, [&](const Collection& collection) -> Result<> {
        if (!collection.exists())
            return failure(Code::NamespaceNotFound, "There is no such collection", target->text());
        // `push` copies each entry, so the batch can be used after the read has ended and the
        // collection is gone.
        for (const Index& index : collection.indexes())
            batch.push(Builder()
                           .addInt32("v", 2)
                           .add("key", Document(index.specification).asValue())
                           .addText("name", index.name));
        return {};
    }));
    return cursorReply(*target, batch);
}

Result<Builder> listCollections(Context& context, const Request& request)
{
    // Without a filter in the request this parses an empty document.
    const auto filter = Filter::parse(request.body["filter"].document());
    RETURN_IF_FAILED(filter);
    Builder batch;
    RETURN_IF_FAILED(context.store.read([&](sqlite::Database& database) -> Result<> {
        const auto names = Collection::names(database, request.database);
        RETURN_IF_FAILED(names);
        for (const std::string& name : *names) {
            const Builder entry = Builder().addText("name", name).addText("type", "collection");
            // The filter sees the entry just as the client would get it, so it can test `name` and
            // `type`; any other field is missing to it.
            if (filter->matches(entry.document()))
                batch.push(entry);
        }
        return {};
    }));
    // The listing belongs to no single collection, so the cursor's namespace has this fixed name
    // in place of one.
    return cursorReply({request.database, "$cmd.listCollections"}, batch);
}

// With `lock` true, or a number other than 0, it locks writes and replies with the count of locks.
// Otherwise it flushes the store and replies with no fields of its own.
Result<Builder> fsync(Context& context, const Request& request)
{
    RETURN_IF_FAILED(requireAdmin(request));
    if (request.body["lock"].isTrue())
        return lockReply(context.store.lockWrites());
    RETURN_IF_FAILED(context.store.flush());
    return Builder();
}

// The counterpart of `fsync` with `lock`, sent as a request of its own. Its reply gives the lock
// count that `unlockWrites` returns.
Result<Builder> fsyncUnlock(Context& context, const Request& request)
{
    RETURN_IF_FAILED(requireAdmin(request));
    return lockReply(context.store.unlockWrites());
}

// The reply is built after `shutDown` returns, so that call must come back here for the client to
// get an answer.
Result<Builder> shutdown(Context& context, const Request& request)
{
    RETURN_IF_FAILED(requireAdmin(request));
    context.shutDown();
    return Builder();
}

} // namespace docserver::commands

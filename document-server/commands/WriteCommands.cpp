/*
 * Carries out the three commands that change documents. Each passes runStatements the name of its
 * list, a way to open the collection and a function for one statement; runStatements calls that
 * function for each entry within one store write and builds the reply from a shared tally and the
 * refusals. Updates and deletes find their documents through forEachMatch, while an insert's
 * statements are the documents themselves.
 */
#include "document-server/Errors.h"
#include "document-server/commands/Commands.h"
#include "document-server/query/Update.h"

namespace docserver::commands {
namespace {

// One tally runs through all statements of a command. `matched` becomes the reply's "n";
// `modified` decides whether the collection is marked as changed, and is reported for updates
// alone.
struct Tally {
    qint32 matched = 0;
    qint32 modified = 0;
};

using Statement = Result<> (*)(Collection&, Document, Tally&);
using Opener = Result<Collection> (*)(sqlite::Database&, const Namespace&);

/// Runs a command's statements in one transaction. One that is refused is reported under "writeErrors" and, unless
/// the command is unordered, ends it; when the disk fails, nothing is kept. Statements that `onlyAdd` documents read
/// no numbers of index entries and take none out, so those are counted once at the end.
Result<Builder> runStatements(Context& context, const Request& request, std::string_view listName, Opener open,
                              Statement run, bool onlyAdd = false)
{
    const auto target = request.target();
    const auto statements = request.documents(listName);
    RETURN_IF_FAILED(target);
    RETURN_IF_FAILED(statements);
    // An absent "ordered" means ordered; a value that is present but not true means unordered.
    const bool isOrdered = !request.body["ordered"].exists() || request.body["ordered"].isTrue();

    Tally tally;
    Builder refusals;
    RETURN_IF_FAILED(context.store.write([&](sqlite::Database& database) -> Result<> {
        auto collection = open(database, *target);
        RETURN_IF_FAILED(collection);
        if (onlyAdd)
            collection->deferCounts();
        // Of three statements whose second is refused, an ordered command runs two and an
        // unordered one all three; both report index 1. What the first one did is kept, since a
        // refusal does not fail the write.
        for (size_t i = 0; i < statements->size() && !(isOrdered && refusals.count() > 0); ++i) {
            const Result<> outcome = run(*collection, (*statements)[i], tally);
            if (outcome)
                continue;
            const Error& error = outcome.error();
            // Returning the error from here fails the whole write, whereas the refusals below
            // leave it to go on to its end.
            if (replyCode(error) == int(Code::InternalError))
                return error;
            refusals.push(Builder()
                              .addInt32("index", qint32(i))
                              .addInt32("code", error.code)
                              .addText("errmsg", error.description.toStdString()));
        }
        // This has to run after a refusal too, because the documents added before it stay and
        // their index entries are still uncounted.
        if (onlyAdd)
            RETURN_IF_FAILED(collection->countAdded());
        // Marked once for the whole command, and not at all when updates left their matches as
        // they were.
        return tally.modified > 0 ? collection->markChanged() : Result<>();
    }));

    Builder reply;
    reply.addInt32("n", tally.matched);
    if (request.command() == "update")
        reply.addInt32("nModified", tally.modified);
    if (refusals.count() > 0)
        reply.addArray("writeErrors", refusals);
    return reply;
}

/// The time in seconds, then eight random bytes.
std::string newObjectId()
{
    // Four bytes of time and eight random ones make the twelve of an ObjectId. With the time
    // big-endian and in front, IDs of a later second compare greater byte by byte.
    std::string id(sizeof(quint32), '\0');
    qToBigEndian(quint32(QDateTime::currentSecsSinceEpoch()), id.data());
    appendLittleEndian(id, QRandomGenerator::global()->generate64());
    return id;
}

Result<> insertOne(Collection& collection, Document document, Tally& tally)
{
    const Value id = document[kIdField];
    if (id.type == Type::Array || id.type == Type::Regex)
        return failure(Code::BadValue, "An _id cannot be an array or a regular expression");

    Builder stored;
    // The _id goes first wherever the client put it: {a: 1, _id: 5} is stored as {_id: 5, a: 1}.
    // The loop below therefore passes over it.
    stored.add(kIdField, id.exists() ? id : Value{Type::ObjectId, newObjectId()});
    for (const Field& field : document) {
        if (field.name.starts_with('$'))
            return failure(Code::BadValue, "A field name cannot begin with $", field.name);
        if (field.name != kIdField)
            stored.add(field.name, field.value);
    }
    // Measured on the stored form, which a generated _id makes larger than the document that was
    // sent.
    if (stored.size() > kMaxDocumentSize)
        return failure(Code::ObjectTooLarge, "The document is too large");
    RETURN_IF_FAILED(collection.insert(stored.document()));
    ++tally.matched;
    ++tally.modified;
    return {};
}

/// Calls `change` with a copy of each document that the statement's "q" matches.
Result<> forEachMatch(const Collection& collection, Document statement, size_t most,
                      const std::function<Result<>(RowId, Document)>& change)
{
    // A missing "q" is refused here instead of being read as an empty query.
    if (statement["q"].type != Type::Document)
        return failure(Code::FailedToParse, "A statement needs a query object under q");
    const auto filter = Filter::parse(statement["q"].document());
    RETURN_IF_FAILED(filter);
    // All rows are found before the first change, so a document that a change moves within an
    // index is not met a second time.
    const auto rows = findMatches(collection, *filter, most);
    RETURN_IF_FAILED(rows);
    for (const RowId row : *rows) {
        std::string copy;
        RETURN_IF_FAILED(collection.read(row, [&](Document document) { copy = document.bytes(); }));
        // The copy is still empty when the read handed over no document for the row. The error's
        // code makes runStatements give up the whole command.
        if (copy.empty())
            return failure(Code::InternalError, "An index names a document that is not stored");
        RETURN_IF_FAILED(change(row, Document(copy)));
    }
    return {};
}

Result<> updateMatches(Collection& collection, Document statement, Tally& tally)
{
    // "upsert" is among the known options so that a false one passes; a true one is refused next.
    RETURN_IF_FAILED(refuseUnknownOptions(statement, "q u multi upsert"));
    if (statement["upsert"].isTrue())
        return failure(Code::CommandNotSupported, "This option is not supported", "upsert");
    const auto update = Update::parse(statement["u"]);
    RETURN_IF_FAILED(update);
    const size_t most = statement["multi"].isTrue() ? kUnlimited : 1;
    return forEachMatch(collection, statement, most, [&](RowId row, Document before) -> Result<> {
        const auto after = update->applyTo(before);
        RETURN_IF_FAILED(after);
        ++tally.matched;
        // Setting a field to the value it already has counts as matched but not as modified, and
        // writes nothing.
        if (after->document().bytes() == before.bytes())
            return {};
        ++tally.modified;
        return collection.replace(row, before, after->document());
    });
}

Result<> removeMatches(Collection& collection, Document statement, Tally& tally)
{
    RETURN_IF_FAILED(refuseUnknownOptions(statement, "q limit"));
    const auto limit = statement["limit"].integer();
    // The limit must be given: an absent one holds no integer, which equals neither 0 nor 1. Here
    // 0 removes every match and 1 at most one.
    if (limit != 0 && limit != 1)
        return failure(Code::FailedToParse, "The limit of a delete must be 0 or 1");
    return forEachMatch(collection, statement, limit == 0 ? kUnlimited : 1, [&](RowId row, Document document) {
        ++tally.matched;
        ++tally.modified;
        return collection.remove(row, document);
    });
}

} // namespace

Result<Builder> insert(Context& context, const Request& request)
{
    // Deferred counts are allowed here because insertOne neither replaces nor removes a document;
    // the other two commands do, and so leave `onlyAdd` false.
    return runStatements(context, request, "documents", Collection::openOrCreate, insertOne, true);
}

Result<Builder> update(Context& context, const Request& request)
{
    return runStatements(context, request, "updates", Collection::open, updateMatches);
}

Result<Builder> remove(Context& context, const Request& request)
{
    return runStatements(context, request, "deletes", Collection::open, removeMatches);
}

} // namespace docserver::commands

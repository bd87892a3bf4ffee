#include "CorvixWAS/assets/DXSearchManager.h"

#include "CorvixWAS/libraries/DXLibrary.h"
#include "platform/Dispatch.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/Values.h"
#include "platform/http/Server.h"
#include "platform/predicate/Predicate.h"
#include "service-links/request/Vocabulary.h"

#include <cmath>
#include <future>

namespace server::DXSearchManager {
namespace {

constexpr qint32 kDefaultLimit = 100;

/// Documents in each of the database's replies, and bytes of JSON in each piece of the reply to the client: what a
/// page of any size holds at a time.
constexpr qint64 kBatchSize = 500;
constexpr qsizetype kPieceBytes = 256 * 1024;

struct PageRequest {
    mongo::Filter filter;
    QStringList textFields; ///< Those in which the filter looks for parts of texts.
    mongo::FindOptions options;
    qint32 page = 0;
};

Error malformed(const QString& reason)
{
    logLine("Failed to search assets. (%@)", reason);
    return corvixError(ErrorCodeExceptionOccured);
}

/// A request that no search can answer: the client's mistake, not the server's.
Error invalid(const QString& reason)
{
    logLine("Failed to search assets. (%@)", reason);
    return corvixError(ErrorCodeInvalidParameter);
}

/// Fails when the body has the key with a value of another kind.
Result<> checkKind(const QVariantMap& body, const QString& key, bool (*isOfKind)(const QVariant&))
{
    if (body.contains(key) && !isOfKind(body.value(key)))
        return invalid(formatText("\"%@\" has a value of the wrong kind", key));
    return {};
}

bool isScalar(const QVariant& value)
{
    return values::isNumber(value) || values::isText(value) || values::isBool(value);
}

/// A page number or a size, which may also come as the text of one; `fallback` when the body has none.
Result<qint32> wholeNumberIn(const QVariantMap& body, const QString& key, qint32 fallback)
{
    if (!body.contains(key))
        return fallback;
    const QVariant value = body.value(key);
    if (values::isBool(value))
        return value.toBool() ? 1 : 0;
    bool isNumber = false;
    const double number =
        values::isText(value) ? value.toString().trimmed().toDouble(&isNumber) : value.toDouble(&isNumber);
    const bool isWhole =
        isNumber && std::trunc(number) == number && (!values::isText(value) || !value.toString().contains(u'.'));
    if (!isWhole || number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
        return invalid(formatText("\"%@\" is not a whole number: %@", key, value.toString()));
    return static_cast<qint32>(number);
}

Result<mongo::Filter> translated(const QString& query)
{
    const Result<Predicate> predicate = Predicate::parse(query);
    if (!predicate && predicate.error().code != Predicate::Untranslatable)
        return malformed(predicate.error().description);
    if (!predicate)
        return corvixError(ErrorCodeFailedParsing);
    Result<mongo::Filter> filter = mongo::translate(*predicate);
    if (!filter)
        return corvixError(ErrorCodeFailedParsing);
    return filter;
}

/// The fields in which the filter looks for parts of texts.
void collectTextFields(const mongo::Filter& filter, QStringList& fields)
{
    for (const auto& [key, value] : filter.asKeyValueRange()) {
        if (key == "$or" || key == "$and") {
            for (const QVariant& term : value.toList())
                collectTextFields(term.toMap(), fields);
        } else if (values::isMap(value) && value.toMap().contains("$regex")) {
            fields << key;
        }
    }
}

/// What a query means: its filter, and the fields in which that looks for parts of texts.
struct Meaning {
    mongo::Filter filter;
    QStringList textFields;
};

/// The meaning of a query, which its text alone decides. A view asks for its page again with the same query after each
/// change of the library, on the same connection: the thread keeps the meaning of its last query.
Result<Meaning> meaningOf(const QString& query)
{
    struct Translated {
        QString query;
        Meaning meaning;
    };
    thread_local std::optional<Translated> last;
    if (last && last->query == query)
        return last->meaning;
    Result<mongo::Filter> filter = translated(query);
    RETURN_IF_FAILED(filter);
    Meaning meaning{*filter, {}};
    collectTextFields(meaning.filter, meaning.textFields);
    last = Translated{query, meaning};
    return meaning;
}

std::optional<mongo::SortKey> sortOf(const QVariantMap& body)
{
    if (!body.contains(kDXResponseKeySort))
        return mongo::SortKey{kDXAssetImportDate, mongo::Order::Descending};
    const QVariantMap sort = body.value(kDXResponseKeySort).toMap();
    if (!sort.contains(kDXResponseKeySortAscending))
        return std::nullopt;
    return mongo::SortKey{sort.value(kDXResponseKeySortField, kDXAssetImportDate).toString(),
                          sort.value(kDXResponseKeySortAscending).toBool() ? mongo::Order::Ascending
                                                                           : mongo::Order::Descending};
}

Result<PageRequest> readPageRequestAnew(const QVariantMap& body)
{
    RETURN_IF_FAILED(checkKind(body, kDXResponseKeyQuery, values::isText));
    RETURN_IF_FAILED(checkKind(body, kDXResponseKeyPage, isScalar));
    RETURN_IF_FAILED(checkKind(body, kDXResponseKeyLimit, isScalar));
    RETURN_IF_FAILED(checkKind(body, kDXResponseKeySort, values::isMap));
    RETURN_IF_FAILED(checkKind(body, kDXResponseKeyFetchFields, values::isList));

    PageRequest request;
    if (const QString query = body.value(kDXResponseKeyQuery).toString(); !query.isEmpty()) {
        const Result<Meaning> meaning = meaningOf(query);
        RETURN_IF_FAILED(meaning);
        request.filter = meaning->filter;
        request.textFields = meaning->textFields;
    }
    const Result<qint32> page = wholeNumberIn(body, kDXResponseKeyPage, 0);
    RETURN_IF_FAILED(page);
    const Result<qint32> limit = wholeNumberIn(body, kDXResponseKeyLimit, kDefaultLimit);
    RETURN_IF_FAILED(limit);
    request.page = *page;
    request.options.limit = *limit;
    if (request.page < 0 || request.options.limit < 0) {
        logLine("Refused a search for page %@ of %@", QString::number(request.page),
                QString::number(request.options.limit));
        return corvixError(ErrorCodeInvalidParameter);
    }
    request.options.skip = qint64(request.page) * request.options.limit;
    request.options.sort = sortOf(body);
    request.options.fields = body.value(kDXResponseKeyFetchFields).toStringList();
    return request;
}

/// What a body asks for, which the body alone decides. A view asks for its page again with the same body, whose map the
/// router then shares with the one before: the thread keeps what its last body asked for.
Result<PageRequest> readPageRequest(const QVariantMap& body)
{
    struct Read {
        QVariantMap body;
        PageRequest request;
    };
    thread_local std::optional<Read> last;
    if (last && body.isSharedWith(last->body))
        return last->request;
    Result<PageRequest> request = readPageRequestAnew(body);
    if (request)
        last = Read{body, *request};
    return request;
}

/// Whether the count of the matches is most likely wanted and costs the database little: for a page of a search without
/// texts to look for, which mostly goes on past its first piece. A text search's page mostly ends within it, and tells
/// its total by itself.
bool isCountLikelyWanted(const PageRequest& request)
{
    return request.textFields.isEmpty() && request.options.limit != 0;
}

/// A count of the matches, asked for beside the find on a connection of its own where it is likely wanted and the find
/// has not told it: the document server counts with the find, in the same round trip, and mongod does not.
class SpeculativeCount {
public:
    SpeculativeCount(const mongo::Collection& collection, const PageRequest& request, const mongo::JsonCursor& cursor)
    {
        if (!isCountLikelyWanted(request) || cursor.matchCount())
            return;
        auto promise = std::make_shared<std::promise<Result<qint64>>>();
        m_count = promise->get_future();
        dispatch::background(
            [collection, filter = request.filter, promise] { promise->set_value(collection.count(filter)); });
    }

    /// The count, as it was asked for beside the find, or asked for now.
    Result<qint64> take(const mongo::Collection& collection, const PageRequest& request)
    {
        return m_count.valid() ? m_count.get() : collection.count(request.filter);
    }

private:
    std::future<Result<qint64>> m_count; // left unread, it is dropped when it comes
};

/// The number of the matches, where the find has told it. Else a page that ended within its first piece tells it by
/// itself, which spares a rare text a second pass over the collection.
Result<qint64> totalOf(const mongo::Collection& collection, const PageRequest& request, const mongo::JsonCursor& cursor,
                       bool hasEnded, SpeculativeCount& count)
{
    if (const std::optional<qint64> told = cursor.matchCount())
        return *told;
    const mongo::FindOptions& options = request.options;
    const qsizetype found = cursor.count();
    const bool isLastPage =
        hasEnded && (options.limit == 0 || (found < options.limit && (found > 0 || options.skip == 0)));
    return isLastPage ? Result<qint64>(options.skip + found) : count.take(collection, request);
}

Error failureOf(const Error& error)
{
    if (error.domain != mongo::JsonCursor::kJsonErrorDomain)
        return corvixError(ErrorCodeDatabase);
    logLine("A reply holds a value that JSON can't express.");
    return corvixError(ErrorCodeConvertData);
}

/// The pieces of the items' JSON array: the first one already read, then the rest as the client takes them.
http::BodyStream itemsOf(mongo::JsonCursor cursor, QByteArray first, bool isAtEnd)
{
    struct Items {
        std::optional<mongo::JsonCursor> cursor;
        QByteArray first;
    };
    auto items =
        std::make_shared<Items>(Items{isAtEnd ? std::nullopt : std::optional(std::move(cursor)), std::move(first)});
    return [items]() -> Result<QByteArray> {
        if (!items->first.isEmpty())
            return std::exchange(items->first, {});
        if (!items->cursor)
            return QByteArray();
        QByteArray piece;
        piece.reserve(kPieceBytes + kPieceBytes / 4);
        const Result<bool> more = items->cursor->appendTo(piece, kPieceBytes);
        RETURN_IF_FAILED(more);
        if (!*more) {
            items->cursor.reset(); // gives its connection back at once
            piece += ']';
        }
        return piece;
    };
}

ResponseEnvelope completed(ResponseEnvelope reply, const DXLibrary& library, const QElapsedTimer& timer)
{
    // From before the connection was opened to the end of the fetch, which for a page that is sent as it is read is
    // when its last item has been written.
    reply.setAfterItems(kDXResponseKeyElapsedTime, [timer] {
        const std::chrono::duration<double> elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
        return elapsed.count();
    });
    reply.addCorvixError(ErrorCodeSuccess);
    for (const auto& [tree, key] : {std::pair{TreeFile::Projects, kDXResponseKeyProjectHash},
                                    std::pair{TreeFile::LiveFolders, kDXResponseKeyLiveFolderHash},
                                    std::pair{TreeFile::FCPXLibraries, kDXResponseKeyFCPXLibraryHash}}) {
        // A tree whose file holds no hash has changed in a way that no hash names yet.
        if (const std::optional<QString> hash = library.treeHash(tree))
            reply.set(key, hash->isEmpty() ? newChangeHash() : *hash);
    }
    return reply;
}

} // namespace

Result<ResponseEnvelope> searchLibrary(const DXLibrary& library, const QString& collectionName, const QVariantMap& body)
{
    const Result<PageRequest> request = readPageRequest(body);
    RETURN_IF_FAILED(request);
    if (collectionName == kDXCorvixCollectionAssets)
        library.indexTextFields(request->textFields);

    QElapsedTimer timer;
    timer.start();
    const Result<mongo::Client> connection = library.mongoConnection();
    RETURN_IF_FAILED(connection);
    const mongo::Collection collection = connection->collection(collectionName);
    // Written as JSON as the documents arrive, and sent while they do: a page of any size is held a batch at a time.
    // The first piece is read before anything is answered, so that a search that fails at once still gets its code.
    Result<mongo::JsonCursor> cursor = collection.findJson(
        request->filter, request->options, kBatchSize,
        isCountLikelyWanted(*request) ? mongo::MatchCount::WithFirstBatch : mongo::MatchCount::Unwanted);
    if (!cursor)
        return failureOf(cursor.error());
    SpeculativeCount count(collection, *request, *cursor);
    QByteArray first = http::newBodyPiece(kPieceBytes + kPieceBytes / 4); // the envelope's head goes before it
    first += '[';
    const Result<bool> more = cursor->appendTo(first, kPieceBytes);
    if (!more)
        return failureOf(more.error());
    if (!*more)
        first += ']';
    const Result<qint64> total = totalOf(collection, *request, *cursor, !*more, count);
    if (!total)
        return corvixError(ErrorCodeDatabase);
    return completed(ResponseEnvelope().addResultStream(itemsOf(std::move(*cursor), std::move(first), !*more), *total,
                                                        request->page, request->options.limit),
                     library, timer);
}

Result<ResponseEnvelope> searchDistinctLibrary(const DXLibrary& library, const QString& collectionName,
                                               const QString& key, const QVariantMap& body)
{
    RETURN_IF_FAILED(checkKind(body, kDXResponseKeyQuery, values::isText));
    const Result<Meaning> meaning =
        body.contains(kDXResponseKeyQuery) ? meaningOf(body.value(kDXResponseKeyQuery).toString()) : Meaning();
    RETURN_IF_FAILED(meaning);
    const mongo::Filter& filter = meaning->filter;

    QElapsedTimer timer;
    timer.start();
    const Result<mongo::Client> connection = library.mongoConnection();
    RETURN_IF_FAILED(connection);
    const Result<QVariantList> found = connection->collection(collectionName).distinct(key, filter);
    if (!found)
        return corvixError(ErrorCodeDatabase);
    return completed(ResponseEnvelope().addResultArray(*found, found->size(), 0, kDefaultLimit), library, timer);
}

} // namespace server::DXSearchManager

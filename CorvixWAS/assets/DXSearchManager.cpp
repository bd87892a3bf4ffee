#include "CorvixWAS/assets/DXSearchManager.h"

#include "CorvixWAS/libraries/DXLibrary.h"
#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/Values.h"
#include "platform/predicate/Predicate.h"
#include "service-links/request/Vocabulary.h"

namespace server::DXSearchManager {
namespace {

constexpr qint32 kDefaultLimit = 100;

struct PageRequest {
    mongo::Filter filter;
    mongo::FindOptions options;
    qint32 page = 0;
};

Error malformed(const QString& reason)
{
    logLine("Failed to search assets. (%@)", reason);
    return corvixError(ErrorCodeExceptionOccured);
}

/// Fails when the body has the key with a value of another kind.
Result<> checkKind(const QVariantMap& body, const QString& key, bool (*isOfKind)(const QVariant&))
{
    if (body.contains(key) && !isOfKind(body.value(key)))
        return malformed(formatText("\"%@\" has a value of the wrong kind", key));
    return {};
}

bool isScalar(const QVariant& value)
{
    return values::isNumber(value) || values::isText(value) || values::isBool(value);
}

Result<mongo::Filter> filterOf(const QString& query)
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

Result<PageRequest> readPageRequest(const QVariantMap& body)
{
    RETURN_IF_FAILED(checkKind(body, kDXResponseKeyQuery, values::isText));
    RETURN_IF_FAILED(checkKind(body, kDXResponseKeyPage, isScalar));
    RETURN_IF_FAILED(checkKind(body, kDXResponseKeyLimit, isScalar));
    RETURN_IF_FAILED(checkKind(body, kDXResponseKeySort, values::isMap));
    RETURN_IF_FAILED(checkKind(body, kDXResponseKeyFetchFields, values::isList));

    PageRequest request;
    if (const QString query = body.value(kDXResponseKeyQuery).toString(); !query.isEmpty()) {
        const Result<mongo::Filter> filter = filterOf(query);
        RETURN_IF_FAILED(filter);
        request.filter = *filter;
    }
    request.page = static_cast<qint32>(values::toInteger(body.value(kDXResponseKeyPage)));
    request.options.limit = static_cast<qint32>(values::toInteger(body.value(kDXResponseKeyLimit), kDefaultLimit));
    request.options.skip = request.page * request.options.limit;
    request.options.sort = sortOf(body);
    request.options.fields = body.value(kDXResponseKeyFetchFields).toStringList();
    return request;
}

/// The last page tells the total by itself, which spares a rare text a second pass over the collection.
Result<qint64> totalOf(const mongo::Collection& collection, const PageRequest& request, qsizetype found)
{
    const mongo::FindOptions& options = request.options;
    const bool isLastPage = options.limit == 0 || (found < options.limit && (found > 0 || options.skip == 0));
    return isLastPage ? Result<qint64>(options.skip + found) : collection.count(request.filter);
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

ResponseEnvelope completed(ResponseEnvelope reply, const DXLibrary& library, const QElapsedTimer& timer)
{
    const std::chrono::duration<double> elapsed = std::chrono::nanoseconds(timer.nsecsElapsed());
    reply.set(kDXResponseKeyElapsedTime, elapsed.count()).addCorvixError(ErrorCodeSuccess);
    for (const auto& [tree, key] : {std::pair{TreeFile::Projects, kDXResponseKeyProjectHash},
                                    std::pair{TreeFile::LiveFolders, kDXResponseKeyLiveFolderHash},
                                    std::pair{TreeFile::FCPXLibraries, kDXResponseKeyFCPXLibraryHash}}) {
        if (const QString hash = library.treeHash(tree); !hash.isEmpty())
            reply.set(key, hash);
        else if (files::exists(library.package().treeFile(tree)))
            reply.set(key, newChangeHash());
    }
    return reply;
}

} // namespace

Result<ResponseEnvelope> searchLibrary(const DXLibrary& library, const QString& collectionName, const QVariantMap& body)
{
    const Result<PageRequest> request = readPageRequest(body);
    RETURN_IF_FAILED(request);
    if (collectionName == kDXCorvixCollectionAssets) {
        QStringList textFields;
        collectTextFields(request->filter, textFields);
        library.indexTextFields(textFields);
    }

    QElapsedTimer timer;
    timer.start();
    const Result<mongo::Client> connection = library.mongoConnection();
    RETURN_IF_FAILED(connection);
    const mongo::Collection collection = connection->collection(collectionName);
    // Written as JSON as the documents arrive: a large page is never held as values.
    Result<mongo::Collection::JsonPage> items = collection.findJson(request->filter, request->options);
    if (!items && items.error().domain == mongo::Collection::kJsonErrorDomain) {
        logLine("A reply holds a value that JSON can't express.");
        return corvixError(ErrorCodeConvertData);
    }
    if (!items)
        return corvixError(ErrorCodeDatabase);
    const Result<qint64> total = totalOf(collection, *request, items->count);
    if (!total)
        return corvixError(ErrorCodeDatabase);
    return completed(
        ResponseEnvelope().addResultJson(std::move(items->json), *total, request->page, request->options.limit),
        library, timer);
}

Result<ResponseEnvelope> searchDistinctLibrary(const DXLibrary& library, const QString& collectionName,
                                               const QString& key, const QVariantMap& body)
{
    RETURN_IF_FAILED(checkKind(body, kDXResponseKeyQuery, values::isText));
    const Result<mongo::Filter> filter =
        body.contains(kDXResponseKeyQuery) ? filterOf(body.value(kDXResponseKeyQuery).toString()) : mongo::Filter();
    RETURN_IF_FAILED(filter);

    QElapsedTimer timer;
    timer.start();
    const Result<mongo::Client> connection = library.mongoConnection();
    RETURN_IF_FAILED(connection);
    const Result<QVariantList> found = connection->collection(collectionName).distinct(key, *filter);
    if (!found)
        return corvixError(ErrorCodeDatabase);
    return completed(ResponseEnvelope().addResultArray(*found, found->size(), 0, kDefaultLimit), library, timer);
}

} // namespace server::DXSearchManager

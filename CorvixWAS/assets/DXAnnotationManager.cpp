/*
 * Answers requests on a library's annotations: reading one by id, searching, and creating,
 * updating or deleting them in batches. responseWithConnection picks the operation from the HTTP
 * method and the first resource, and the three batch operations go through change to runBatch.
 * Each of them checks the items one by one, sends the good ones to the database together, and
 * files the outcomes under the items' positions in the request. A bad item thus fails alone, while
 * the others go on.
 */
#include "CorvixWAS/assets/DXAnnotationManager.h"

#include "CorvixWAS/assets/BatchRequest.h"
#include "CorvixWAS/assets/DXSearchManager.h"
#include "CorvixWAS/assets/DocumentReply.h"
#include "CorvixWAS/assets/Documents.h"
#include "CorvixWAS/libraries/DXLibrary.h"
#include "platform/DateNumber.h"
#include "platform/Values.h"
#include "service-links/request/Vocabulary.h"

#include <cmath>

namespace server::DXAnnotationManager {
namespace {

const QString kMarkerType = QStringLiteral("markertype");
constexpr int kMarkerTypeCount = 3; ///< A marker, a keyword range, a favorite.

/// More frames, or samples of a sound, than any medium has; and few enough that each can be written as a time.
constexpr qint64 kMostFrames = qint64(1) << 48;

/// A frame or a length in frames: a whole number from 0 up.
bool isFrameCount(const QVariant& value)
{
    // Integers are compared as integers, without a detour through double. An unsigned value beyond
    // the signed range turns negative in toLongLong, so it is refused as well.
    if (values::isInteger(value))
        return value.toLongLong() >= 0 && value.toULongLong() <= quint64(kMostFrames);
    if (!values::isNumber(value))
        return false;
    const double number = value.toDouble();
    // A whole number may also arrive as a double: 24.0 passes, 24.5 fails at trunc, and NaN or
    // infinity fails at isfinite. Up to the limit of 2^48 a double still holds whole numbers
    // exactly.
    return std::isfinite(number) && number >= 0 && number <= double(kMostFrames) && std::trunc(number) == number;
}

bool isMarkerType(const QVariant& value)
{
    // isFrameCount goes first, so negative and fractional values are gone before the bound is
    // tested: 0, 1 and 2 pass, 3 does not, and 1.5 is refused rather than rounded.
    return isFrameCount(value) && value.toLongLong() < kMarkerTypeCount;
}

/// The times and the kind that an item carries are such as an annotation can have; those it leaves out are not
/// looked at.
bool hasSoundValues(const QVariantMap& item)
{
    for (const QString& key : {kDXAnnotationStartFrame, kDXAnnotationDuration}) {
        if (item.contains(key) && !isFrameCount(item.value(key)))
            return false;
    }
    return !item.contains(kMarkerType) || isMarkerType(item.value(kMarkerType));
}

/// An item as it is stored, made at `now`.
std::optional<QVariantMap> createAnnotationsDictionary(QVariantMap item, qint64 now)
{
    // hasSoundValues skips absent keys, which suits a partial update, so a new item's start frame
    // and comment are asked for here. An item that brings its own id is refused, as the id is made
    // below.
    if (item.contains(kDXAnnotationID) || !values::isNumber(item.value(kDXAnnotationStartFrame)) ||
        !values::isText(item.value(kDXAnnotationComment)) || !hasSoundValues(item))
        return std::nullopt;
    // A length that was left out becomes one frame; a 0 that was sent stays 0.
    if (!item.contains(kDXAnnotationDuration))
        item[kDXAnnotationDuration] = 1;
    // Dates that the client sent under these keys are overwritten. Both get the same time, so a
    // new annotation's two dates are equal.
    item[kDXAnnotationCreateDate] = now;
    item[kDXAnnotationModifyDate] = now;
    // Made before the insert, so that createAnnotations can name the new id in its reply.
    item[kDXAnnotationID] = mongo::newObjectId();
    return item;
}

QVariantMap updateValues(QVariantMap item)
{
    // An update can't move an annotation to another asset or change its id or creation date. These
    // keys are dropped without an error, and the rest of the item still counts.
    for (const QString& fixed : {kDXAnnotationID, kDXAnnotationAssetID, kDXAnnotationCreateDate})
        item.remove(fixed);
    item[kDXAnnotationModifyDate] = datenumber::now();
    return item;
}

void createAnnotations(const Request& request, const mongo::Collection& annotations, BatchReply& reply)
{
    const QVariantList items = request.items();
    const qint64 now = datenumber::now();
    // Grows in step with the created list and gives the request position of each document. When
    // item 1 of three is bad it holds 0 and 2, so outcome 1 is reported for item 2.
    QList<qsizetype> positions;
    QList<QVariantMap> created;
    created.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        // An item that is not a map becomes an empty one here, which lacks a start frame and fails
        // like any other bad item.
        if (const auto document = createAnnotationsDictionary(items[i].toMap(), now)) {
            positions.append(i);
            created.append(*document);
        } else {
            reply.fail(i, itemError(ErrorCodeInvalidParameter, "Invalid a data for create annotation."));
        }
    }
    const QList<Result<>> outcomes = documents::insertAll(annotations, created);
    for (qsizetype i = 0; i < created.size(); ++i) {
        if (outcomes[i])
            reply.succeedWithID(positions[i], created[i].value(kDXAnnotationID).toString());
        else
            reply.fail(positions[i], itemError(ErrorCodeDatabase, outcomes[i].error().description));
    }
}

void updateAnnotations(const Request& request, const mongo::Collection& annotations, BatchReply& reply)
{
    const QVariantList items = request.items();
    QList<documents::Change> changes;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // An update needs an id, but times and kind are checked only where the item has them. The
        // change carries its request position along, so no separate list of positions is needed.
        if (const QString id = itemText(items[i], kDXAnnotationID); id.isEmpty() || !hasSoundValues(items[i].toMap()))
            reply.fail(i, corvixError(ErrorCodeInvalidParameter));
        else
            changes.append({i, id, updateValues(items[i].toMap())});
    }
    const QList<Result<>> outcomes = documents::updateAll(annotations, changes);
    for (qsizetype i = 0; i < changes.size(); ++i) {
        if (outcomes[i])
            reply.succeedWithID(changes[i].index, changes[i].id);
        else
            reply.fail(changes[i].index, corvixError(ErrorCodeDatabase));
    }
}

void deleteAnnotations(const Request& request, const mongo::Collection& annotations, BatchReply& reply)
{
    // The loop below uses the place of an id as the position of its item, so idsOf has to keep an
    // entry, empty if need be, for each item.
    const QStringList ids = documents::idsOf(request.items());
    Result<documents::Index> stored = documents::Index::read(annotations, ids, {kDXAnnotationID});

    QList<qsizetype> doomed;
    // When the stored ids could not be read, each item with an id fails as not found and carries
    // the text of the read's error.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (ids[i].isEmpty())
            reply.fail(i, itemError(ErrorCodeInvalidParameter,
                                    "Invalid a data for delete annotation(Not founded a Annotation ID)."));
        else if (stored && stored->take(ids[i]))
            doomed.append(i);
        else
            reply.fail(i, itemError(ErrorCodeNotFoundItems, stored ? QString() : stored.error().description));
    }
    // The doomed items have no outcome in the reply yet; removeAll gets the reply to fill in
    // theirs.
    documents::removeAll(annotations, ids, doomed, reply);
}

ResponseEnvelope change(const Request& request, BatchOperation operation)
{
    return runBatch(request, mayEdit(request), request.library->annotations(), BatchReply::Style::Objects, operation);
}

ResponseEnvelope search(const Request& request)
{
    // A search without a body runs as one with an empty body. The mere presence of the distinct
    // key selects the distinct search, whatever its value.
    const QVariantMap body = request.body.value_or(QVariantMap());
    const Result<ResponseEnvelope> found =
        body.contains(kDXCorvixResourceDistinct)
            ? DXSearchManager::searchDistinctLibrary(*request.library, kDXCorvixCollectionAnnotations,
                                                     body.value(kDXCorvixResourceDistinct).toString(), body)
            : DXSearchManager::searchLibrary(*request.library, kDXCorvixCollectionAnnotations, body);
    return found ? *found : ResponseEnvelope().addError(found.error());
}

} // namespace

Response responseWithConnection(const Request& request)
{
    // Only the first resource counts, as the annotation's id. A GET without one falls through to
    // noResponse.
    if (request.isGet() && !request.resources.isEmpty())
        return DXHTTPDataResponse(documentReply(request.library->annotations(), request.resources.first()));
    if (!request.isPost())
        return noResponse();

    // A POST that names no operation creates.
    const QString operation = request.resources.value(0, kDXCorvixResourceCreate);
    if (operation == kDXCorvixResourceCreate)
        return DXHTTPDataResponse(change(request, createAnnotations));
    if (operation == kDXCorvixResourceUpdate)
        return DXHTTPDataResponse(change(request, updateAnnotations));
    if (operation == kDXCorvixResourceDelete)
        return DXHTTPDataResponse(change(request, deleteAnnotations));
    if (operation == kDXCorvixResourceSearch)
        return DXHTTPDataResponse(search(request));
    return noResponse();
}

} // namespace server::DXAnnotationManager

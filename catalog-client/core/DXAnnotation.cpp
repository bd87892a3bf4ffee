/*
 * Converts annotations between objects and two separate stored forms. The catalog's document has
 * lower-case keys, is read by `annotationWithDictionary` and written by `annotationDictionary`.
 * The archive is a JSON list with keys of its own, written by `archive` through `encode` and read
 * by `unarchive` through `decode`. A new field has to be added to both pairs, or it is lost on one
 * of the ways.
 */
#include "catalog-client/core/DXAnnotation.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "platform/DateNumber.h"
#include "platform/Json.h"
#include "platform/Values.h"

namespace client {
namespace {

/// Stored beside the favorite kind, so that annotations stored before it, and readers that know only the kind, still
/// see a favorite.
constexpr const char* kRejectKey = "reject";

// Unlike the catalog document, this form keeps the dates and writes the ID even when it is empty.
// The keys must match those in `decode` letter by letter.
QVariantMap encode(const DXAnnotation& annotation)
{
    // An invalid date is written as 0, so the key is there in any case.
    const auto dateNumber = [](const QDateTime& date) { return date.isValid() ? datenumber::fromDate(date) : 0; };
    return {
        {"id", annotation.id},
        {"assetID", annotation.assetID},
        {"startFrame", annotation.startFrame},
        {"duration", annotation.duration},
        {"comment", annotation.comment},
        {"note", annotation.note},
        {"colorType", static_cast<qint64>(annotation.colorType)},
        {"startTimecode", annotation.startTimecode},
        {"endTimecode", annotation.endTimecode},
        {"durationTimecode", annotation.durationTimecode},
        {"markerType", static_cast<qint64>(annotation.markerType)},
        {"isReject", annotation.isReject},
        {"createDate", dateNumber(annotation.createDate)},
        {"modifyDate", dateNumber(annotation.modifyDate)},
        {"fcpxEventID", annotation.fcpxEventID},
    };
}

// Reads a missing key as an empty text, 0 or false and does not reject anything. The numbers of
// the enums are cast without a range check, so an unknown one is carried along.
DXAnnotation decode(const QVariantMap& coded)
{
    // Designated initializers must follow the order in which the struct declares its members, so a
    // new field goes in at its declared place.
    return {
        .id = coded["id"].toString(),
        .assetID = coded["assetID"].toString(),
        .startFrame = coded["startFrame"].toLongLong(),
        .duration = coded["duration"].toLongLong(),
        .comment = coded["comment"].toString(),
        .note = coded["note"].toString(),
        .colorType = static_cast<ColorLabel>(coded["colorType"].toInt()),
        .startTimecode = coded["startTimecode"].toString(),
        .endTimecode = coded["endTimecode"].toString(),
        .durationTimecode = coded["durationTimecode"].toString(),
        .markerType = static_cast<MarkerType>(coded["markerType"].toInt()),
        .isReject = coded["isReject"].toBool(),
        .createDate = DXCorvixUtil::dateFromNumber(coded["createDate"]),
        .modifyDate = DXCorvixUtil::dateFromNumber(coded["modifyDate"]),
        .fcpxEventID = coded["fcpxEventID"].toString(),
    };
}

} // namespace

// Makes an annotation that the catalog does not know yet: no ID, dates or `fcpxEventID` are set
// here.
AnnotationPtr DXAnnotation::annotationWithAssetID(const QString& assetID, qint64 startFrame, qint64 duration,
                                                  const QString& startTimecode, const QString& endTimecode,
                                                  const QString& durationTimecode, const QString& comment,
                                                  ColorLabel colorType, MarkerType markerType, const QString& note)
{
    return std::make_shared<DXAnnotation>(DXAnnotation{
        .assetID = assetID,
        .startFrame = startFrame,
        .duration = duration,
        .comment = comment,
        .note = note,
        .colorType = colorType,
        .startTimecode = startTimecode,
        .endTimecode = endTimecode,
        .durationTimecode = durationTimecode,
        .markerType = markerType,
    });
}

// Gives null when the document lacks a text for its own ID or its asset's, so callers check the
// pointer before use. Other fields that are missing do not stop it.
AnnotationPtr DXAnnotation::annotationWithDictionary(const QVariantMap& document)
{
    // Keys made once: a page of annotations reads thousands of these.
    static const QString kID = QStringLiteral("_id"), kAssetID = QStringLiteral("assetid"),
                         kStartFrame = QStringLiteral("startframe"), kDuration = QStringLiteral("duration"),
                         kComment = QStringLiteral("comment"), kNote = QStringLiteral("note"),
                         kColorLabel = QStringLiteral("colorlabel"), kStartTimecode = QStringLiteral("starttimecode"),
                         kEndTimecode = QStringLiteral("endtimecode"),
                         kDurationTimecode = QStringLiteral("durationtimecode"),
                         kMarkerType = QStringLiteral("markertype"), kReject = QString::fromLatin1(kRejectKey),
                         kCreateDate = QStringLiteral("createdate"), kModifyDate = QStringLiteral("modifydate"),
                         kFCPXEvent = QStringLiteral("fcpx_event");
    const QVariant id = document.value(kID);
    const QVariant assetID = document.value(kAssetID);
    // The type is tested on the raw values, because `toString` would turn a number such as 5 into
    // the text "5" and hide that it was no text.
    if (!values::isText(id) || !values::isText(assetID))
        return nullptr;
    // Both helpers look up a key and leave the handling of missing or odd values to
    // `DXCorvixUtil`, so that all fields of a kind are treated alike.
    const auto text = [&](const QString& key) { return DXCorvixUtil::stringValueFromObject(document.value(key)); };
    const auto integer = [&](const QString& key) { return DXCorvixUtil::integerValueFromObject(document.value(key)); };
    return std::make_shared<DXAnnotation>(DXAnnotation{
        .id = id.toString(),
        .assetID = assetID.toString(),
        .startFrame = integer(kStartFrame),
        .duration = integer(kDuration),
        .comment = text(kComment),
        .note = text(kNote),
        .colorType = static_cast<ColorLabel>(integer(kColorLabel)),
        .startTimecode = text(kStartTimecode),
        .endTimecode = text(kEndTimecode),
        .durationTimecode = text(kDurationTimecode),
        .markerType = static_cast<MarkerType>(integer(kMarkerType)),
        .isReject = values::toBool(document.value(kReject)),
        .createDate = DXCorvixUtil::dateFromNumber(document.value(kCreateDate)),
        .modifyDate = DXCorvixUtil::dateFromNumber(document.value(kModifyDate)),
        .fcpxEventID = text(kFCPXEvent),
    });
}

// Gives the document to store, or nothing when the annotation belongs to no asset; callers have to
// handle that case. The creation and modification dates are read from documents but not written
// here.
std::optional<QVariantMap> DXAnnotation::annotationDictionary() const
{
    static const QString kID = QStringLiteral("_id"), kAssetID = QStringLiteral("assetid"),
                         kStartFrame = QStringLiteral("startframe"), kDuration = QStringLiteral("duration"),
                         kStartTimecode = QStringLiteral("starttimecode"), kEndTimecode = QStringLiteral("endtimecode"),
                         kDurationTimecode = QStringLiteral("durationtimecode"), kComment = QStringLiteral("comment"),
                         kNote = QStringLiteral("note"), kColorLabel = QStringLiteral("colorlabel"),
                         kMarkerType = QStringLiteral("markertype"), kFCPXEvent = QStringLiteral("fcpx_event"),
                         kReject = QString::fromLatin1(kRejectKey);
    if (assetID.isEmpty())
        return std::nullopt;
    QVariantMap document{
        {kAssetID, assetID},
        {kStartFrame, startFrame},
        {kDuration, duration},
        {kStartTimecode, startTimecode},
        {kEndTimecode, endTimecode},
        {kDurationTimecode, durationTimecode},
        {kComment, comment},
        {kNote, note},
        {kColorLabel, static_cast<qint64>(colorType)},
        {kMarkerType, static_cast<qint64>(markerType)},
        {kFCPXEvent, fcpxEventID},
        {kReject, isReject},
    };
    // An annotation without an ID leaves the key out altogether instead of sending an empty one.
    if (!id.isEmpty())
        document.insert(kID, id);
    return document;
}

// Keeps the order of the list. Each pointer is dereferenced, so the list must not hold null.
QByteArray DXAnnotation::archive(const AnnotationList& annotations)
{
    QVariantList coded;
    for (const AnnotationPtr& annotation : annotations)
        coded.append(encode(*annotation));
    return json::serialize(coded);
}

AnnotationList DXAnnotation::unarchive(const QByteArray& bytes)
{
    AnnotationList annotations;
    // Bytes that are not valid JSON, or JSON that is not a list, give no entries and so an empty
    // result instead of an error.
    for (const QVariant& coded : json::parse(bytes).valueOr({}).toList()) {
        // Entries that are not objects are skipped: [{"id": "a"}, 3] gives one annotation. An
        // empty object still counts and gives one with empty IDs, since the check for IDs belongs
        // to catalog documents alone.
        if (values::isMap(coded))
            annotations.append(std::make_shared<DXAnnotation>(decode(coded.toMap())));
    }
    return annotations;
}

} // namespace client

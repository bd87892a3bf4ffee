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

QVariantMap encode(const DXAnnotation& annotation)
{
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

DXAnnotation decode(const QVariantMap& coded)
{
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

AnnotationPtr DXAnnotation::annotationWithDictionary(const QVariantMap& document)
{
    if (!values::isText(document["_id"]) || !values::isText(document["assetid"]))
        return nullptr;
    const auto text = [&](const char* key) { return DXCorvixUtil::stringValueFromObject(document[key]); };
    const auto integer = [&](const char* key) { return DXCorvixUtil::integerValueFromObject(document[key]); };
    return std::make_shared<DXAnnotation>(DXAnnotation{
        .id = text("_id"),
        .assetID = text("assetid"),
        .startFrame = integer("startframe"),
        .duration = integer("duration"),
        .comment = text("comment"),
        .note = text("note"),
        .colorType = static_cast<ColorLabel>(integer("colorlabel")),
        .startTimecode = text("starttimecode"),
        .endTimecode = text("endtimecode"),
        .durationTimecode = text("durationtimecode"),
        .markerType = static_cast<MarkerType>(integer("markertype")),
        .isReject = values::toBool(document[kRejectKey]),
        .createDate = DXCorvixUtil::dateFromNumber(document["createdate"]),
        .modifyDate = DXCorvixUtil::dateFromNumber(document["modifydate"]),
        .fcpxEventID = text("fcpx_event"),
    });
}

std::optional<QVariantMap> DXAnnotation::annotationDictionary() const
{
    if (assetID.isEmpty())
        return std::nullopt;
    QVariantMap document{
        {"assetid", assetID},
        {"startframe", startFrame},
        {"duration", duration},
        {"starttimecode", startTimecode},
        {"endtimecode", endTimecode},
        {"durationtimecode", durationTimecode},
        {"comment", comment},
        {"note", note},
        {"colorlabel", static_cast<qint64>(colorType)},
        {"markertype", static_cast<qint64>(markerType)},
        {"fcpx_event", fcpxEventID},
        {kRejectKey, isReject},
    };
    if (!id.isEmpty())
        document.insert("_id", id);
    return document;
}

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
    for (const QVariant& coded : json::parse(bytes).valueOr({}).toList()) {
        if (values::isMap(coded))
            annotations.append(std::make_shared<DXAnnotation>(decode(coded.toMap())));
    }
    return annotations;
}

} // namespace client

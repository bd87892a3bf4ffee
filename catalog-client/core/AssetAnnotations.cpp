#include "catalog-client/core/AssetAnnotations.h"

#include "catalog-client/core/Batch.h"
#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Log.h"
#include "service-links/request/ErrorCodes.h"

namespace client {
namespace {

AnnotationList copiesOf(const AnnotationList& annotations)
{
    AnnotationList copies;
    for (const AnnotationPtr& annotation : annotations)
        copies.append(std::make_shared<DXAnnotation>(*annotation));
    return copies;
}

Result<QVariantList> dictionariesOf(const AnnotationList& annotations)
{
    QVariantList items;
    for (const AnnotationPtr& annotation : annotations) {
        const auto item = annotation->annotationDictionary();
        if (!item)
            return missingParameterError();
        items.append(*item);
    }
    return items;
}

/// The server answers "no error" as soon as one entry succeeded, so each entry has to be checked.
Result<> checkUpdateAnnotations(const AnnotationList& annotations, const batch::Reply& reply)
{
    QStringList failedIDs;
    for (qsizetype index = 0; index < annotations.size(); ++index) {
        const QString& id = annotations[index]->id;
        if (id.isEmpty() || reply.idAt(index) != id) {
            logLine("fail to checkUpdateAnnotations:%@", id);
            failedIDs.append(id);
        }
    }
    return reply.outcome(kFailAnnotationsKey, failedIDs);
}

Error copyError(const QString& textKey)
{
    return clientError(ClientError::OperationFailed, textKey);
}

Error withFailedCount(Error error, qsizetype count)
{
    error.details.insert(kFailedItemCountKey, qint64(count));
    return error;
}

double secondsOf(const DXAsset& asset)
{
    return secondsFromTimeString(asset.metaValue(u"mediainfo.duration").toString());
}

/// The asset that the annotations come from, if they can be copied from it.
Result<AssetPtr> fetchCopySource(const QString& sourceID, const DXAsset& target)
{
    const auto source = DXSearchManager::sharedManager().searchAssetWithLibrary(target.library(), sourceID);
    if (!source)
        return source;
    if (!*source)
        return corvixError(ErrorCodeNotFoundItems);
    if ((*source)->type() != target.type())
        return copyError("annotation.copy.asset.type.not.same");
    if (secondsOf(**source) == 0 || secondsOf(target) == 0)
        return copyError("annotation.copy.asset.not.found.mediainfo");
    return source;
}

bool fitsInto(const DXAnnotation& annotation, const DXAsset& source, const DXAsset& target,
              const AnnotationCopyOptions& options)
{
    if (target.type() == AssetType::Video) {
        const auto firstFrame = [](const DXAsset& asset) {
            return asset.metaValue(u"mediainfo.video_startframe").toLongLong();
        };
        const qint64 start = annotation.startFrame + firstFrame(source) - firstFrame(target);
        return start >= 0 && start + annotation.duration <= options.durationValue;
    }
    if (annotation.startFrame < 0)
        return false;
    const double end = std::trunc(secondsFromTimeString(annotation.startTimecode)) +
                       std::trunc(secondsFromTimeString(annotation.durationTimecode));
    return target.type() != AssetType::Audio || end <= double(options.startAudioSeconds + options.durationValue);
}

AnnotationPtr twinOf(const DXAnnotation& annotation, const AnnotationList& stored)
{
    const auto twin = std::ranges::find_if(stored, [&](const AnnotationPtr& other) {
        return other->startFrame == annotation.startFrame && other->duration == annotation.duration &&
               other->markerType == annotation.markerType;
    });
    return twin == stored.end() ? nullptr : *twin;
}

} // namespace

Result<> AssetAnnotations::createAnnotations(const AnnotationList& annotations) const
{
    const auto items = dictionariesOf(annotations);
    if (!items)
        return items.error();
    const auto reply = batch::Reply::post(m_asset->library(), "annotations/create", *items);
    for (qsizetype index = 0; index < annotations.size(); ++index) {
        if (const QString id = reply.idAt(index); !id.isEmpty())
            annotations[index]->id = id;
    }
    return checkUpdateAnnotations(annotations, reply);
}

void AssetAnnotations::createAnnotations(const AnnotationList& annotations, const QObject* context,
                                         Completion<> completion) const
{
    const AnnotationList copies = copiesOf(annotations);
    const auto adoptIDs = [annotations, copies] {
        for (qsizetype index = 0; index < annotations.size(); ++index)
            annotations[index]->id = copies[index]->id;
    };
    batch::editQueue(m_asset->library())
        .run(
            context,
            [*this, copies, adoptIDs] {
                const Result<> result = createAnnotations(copies);
                dispatch::onMain(adoptIDs); // also when the context is gone
                return result;
            },
            std::move(completion));
}

Result<> AssetAnnotations::updateAnnotations(const AnnotationList& annotations) const
{
    const auto items = dictionariesOf(annotations);
    if (!items)
        return items.error();
    return checkUpdateAnnotations(annotations, batch::Reply::post(m_asset->library(), "annotations/update", *items));
}

void AssetAnnotations::updateAnnotations(const AnnotationList& annotations, const QObject* context,
                                         Completion<> completion) const
{
    auto work = [*this, copies = copiesOf(annotations)] { return updateAnnotations(copies); };
    batch::editQueue(m_asset->library()).run(context, std::move(work), std::move(completion));
}

Result<> AssetAnnotations::deleteAnnotations(const AnnotationList& annotations) const
{
    QVariantList items;
    for (const AnnotationPtr& annotation : annotations)
        items.append(QVariantMap{{"_id", annotation->id}});
    return checkUpdateAnnotations(annotations, batch::Reply::post(m_asset->library(), "annotations/delete", items));
}

void AssetAnnotations::deleteAnnotations(const AnnotationList& annotations, const QObject* context,
                                         Completion<> completion) const
{
    auto work = [*this, copies = copiesOf(annotations)] { return deleteAnnotations(copies); };
    batch::editQueue(m_asset->library()).run(context, std::move(work), std::move(completion));
}

bool AssetAnnotations::isExistAnnotation(const AnnotationList& annotations) const
{
    const auto stored = DXSearchManager::sharedManager().searchAnnotationInAsset(m_asset, m_asset->library());
    if (!stored) {
        logLine("isExistAnnotation error:%@", stored.error());
        return false;
    }
    const auto sameStretch = [](const AnnotationPtr& first, const AnnotationPtr& second) {
        return first->startTimecode == second->startTimecode && first->duration == second->duration;
    };
    return std::ranges::find_first_of(annotations, stored->annotations, sameStretch) != annotations.end();
}

Result<> AssetAnnotations::copyAnnotations(const AnnotationList& annotations,
                                           const AnnotationCopyOptions& options) const
{
    if (annotations.isEmpty())
        return missingParameterError();
    const auto source = fetchCopySource(annotations.first()->assetID, *m_asset);
    if (!source) {
        logLine("copyAnnotations error:%@", source.error());
        return withFailedCount(source.error(), annotations.size());
    }
    const auto stored = DXSearchManager::sharedManager().searchAnnotationInAsset(m_asset, m_asset->library());
    if (!stored)
        return stored.error();

    qsizetype failedCount = 0;
    Error lastError = copyError("annotation.copy.out.of.range");
    AnnotationList added;
    AnnotationList replacing;
    for (const AnnotationPtr& copy : copiesOf(annotations)) {
        if (!fitsInto(*copy, **source, *m_asset, options)) {
            logLine("copyAnnotations out of range: %ld %@", copy->startFrame, copy->comment);
            ++failedCount;
            continue;
        }
        const AnnotationPtr twin = twinOf(*copy, stored->annotations);
        copy->id = twin ? twin->id : QString();
        copy->assetID = m_asset->id();
        if (!twin)
            added.append(copy);
        else if (options.overwrite)
            replacing.append(copy);
    }

    const auto count = [&](const Result<>& result) {
        if (result)
            return;
        lastError = result.error();
        failedCount += lastError.details.value(kFailAnnotationsKey).toStringList().size();
    };
    if (!added.isEmpty())
        count(createAnnotations(added));
    if (!replacing.isEmpty())
        count(updateAnnotations(replacing));
    return failedCount == 0 ? Result<>() : withFailedCount(lastError, failedCount);
}

void AssetAnnotations::copyAnnotations(const AnnotationList& annotations, const AnnotationCopyOptions& options,
                                       const QObject* context, Completion<> completion) const
{
    auto work = [*this, copies = copiesOf(annotations), options] { return copyAnnotations(copies, options); };
    batch::editQueue(m_asset->library()).run(context, std::move(work), std::move(completion));
}

double secondsFromTimeString(const QString& text)
{
    double seconds = 0;
    for (const QString& field : text.split(u':'))
        seconds = seconds * 60 + field.toDouble();
    return seconds;
}

} // namespace client

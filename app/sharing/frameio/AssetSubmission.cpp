/*
 * Carries an asset through three steps: the remote file is created and its preview queued, the
 * remote ID is written to the catalog, and the annotations are posted as comments. The later steps
 * need the ID that the first one yields. m_remoteID and m_postedAnnotationIDs hold the progress
 * between runs, so finished steps are passed over.
 */
#include "app/sharing/frameio/AssetSubmission.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/TextUtilities.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/sharing/frameio/DXFrameIOAPI.h"
#include "app/sharing/frameio/DXFrameIOUploader.h"
#include "app/sharing/frameio/FrameIOModels.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXAnnotation.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace sharing {

AssetSubmission::AssetSubmission(client::AssetPtr asset)
    : m_asset(std::move(asset)), m_library(DXAppData::sharedData().currentLibrary()),
      m_previewPath(presentation::mountPreviewPath(m_asset))
{}

Result<> AssetSubmission::run(DXFrameIOUploader& uploader, const QString& parentID)
{
    if (m_remoteID.isEmpty())
        RETURN_IF_FAILED(queueFile(uploader, parentID));
    // If this update fails, no comment is posted yet; m_remoteID is kept, so the next run resumes
    // here without a second remote file.
    if (m_asset->frameioID() != m_remoteID)
        RETURN_IF_FAILED(
            client::AssetOperations(m_library).updateAssets({m_asset}, QVariantMap{{"frameio_id", m_remoteID}}));
    return createComments();
}

Result<> AssetSubmission::queueFile(DXFrameIOUploader& uploader, const QString& parentID)
{
    const Result<QVariant> reply = DXFrameIOAPI::createVideoFileAssetWithParent(
        parentID, paths::appendExtension(m_asset->name(), "mp4"), m_previewPath);
    RETURN_IF_FAILED(reply);
    const DXFrameIOAsset remote(reply->toMap());
    const Result<> queued =
        uploader.addAssetInQueue(remote.dataDict, m_previewPath, TVPAsset::assetWithTVPAsset(m_asset, m_previewPath));
    // The ID is kept only after queueing succeeded, because a filled m_remoteID makes `run` skip
    // this method. The result of the delete is dropped so that the caller gets the queueing error.
    if (queued)
        m_remoteID = remote.ID();
    else // Nothing will ever fill the remote file, and the next try gets addresses of its own.
        std::ignore = DXFrameIOAPI::deleteWithAssetID(remote.ID());
    return queued;
}

Result<> AssetSubmission::createComments()
{
    const auto found = client::DXSearchManager::sharedManager().searchAnnotationInAsset(m_asset, m_library);
    RETURN_IF_FAILED(found);
    Result<> outcome;
    // One failed comment does not stop the others, and the last error is returned. With three
    // annotations of which the second fails, the first and third are recorded, and the next run
    // posts just the second.
    for (const client::AnnotationPtr& annotation : found->annotations) {
        if (isBlank(annotation->comment) || m_postedAnnotationIDs.contains(annotation->id))
            continue;
        const Result<QVariant> posted =
            DXFrameIOAPI::createCommentWithFrameioAssetID(m_remoteID, annotation->comment, annotation->startFrame);
        if (posted) {
            m_postedAnnotationIDs.insert(annotation->id);
        } else {
            logLine("create commented error: %@", posted.error());
            outcome = posted.error();
        }
    }
    return outcome;
}

} // namespace sharing

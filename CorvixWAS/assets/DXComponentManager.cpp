/*
 * Hands queued preview and transcode jobs to an outside transcoder and takes its reports. A GET
 * takes one job from the DXSqlite queue, limited by librariesOf to what the user may edit, and
 * transcoderForm shapes it for the reply. A POST brings reports: reportedJob checks each against
 * the stored job, the user's rights and the job's holder, and record then writes the result to the
 * queue and, for previews, to the asset's record. The queue links the two calls, so a report has
 * to come from the user who holds the job.
 */
#include "CorvixWAS/assets/DXComponentManager.h"

#include "CorvixWAS/access/Authority.h"
#include "CorvixWAS/assets/AssetDocument.h"
#include "CorvixWAS/assets/AssetFiles.h"
#include "CorvixWAS/assets/BatchReply.h"
#include "CorvixWAS/assets/Pictures.h"
#include "CorvixWAS/libraries/DXLibraryManager.h"
#include "metadata-kit/DXMetadataExtractor.h"
#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/Values.h"
#include "service-links/red-clip/DXR3DClip.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/SharedPreferences.h"
#include "service-links/request/Vocabulary.h"
#include "workflow/DXSqlite.h"

namespace server::DXComponentManager {
namespace {

/// The "status" of a transcoder's report.
enum ReportedStatus { ReportedFailed = -1, ReportedDone = 0, ReportedProgress = 1 };

/// The libraries whose jobs the user may take: those that they may reach and edit. Nothing stands for every library.
Result<std::optional<QStringList>> librariesOf(const DXUser& user)
{
    // Nothing and an empty list must not be confused: the first means no limit, and the second is
    // not returned, as it becomes an error below.
    if (user.isAdministrator())
        return std::nullopt;
    QStringList names;
    bool reachesAny = false;
    for (const LibraryPtr& library : DXLibraryManager::sharedInstance().libraries()) {
        const LibraryEntry entry = library->entry();
        if (!authority::checkReach(user, entry))
            continue;
        reachesAny = true;
        if (authority::checkEdit(user, entry))
            names.append(library->dbName());
    }
    // The error tells two cases apart: some library is in reach but none may be edited, or none is
    // in reach at all. A list that is returned has at least one name.
    if (names.isEmpty())
        return corvixError(reachesAny ? ErrorCodeNotEditableLibrary : ErrorCodeNoAuthority);
    return std::optional(names);
}

QVariantMap previewSettings(const QVariantMap& preferences)
{
    using namespace sharedPreferences;
    // Width and height count only as a pair: a width of 1280 without a height gives 800 by 450,
    // not 1280 by 450. The bitrates each have a default of their own.
    const bool hasSize = preferences.contains(kLowresWidth) && preferences.contains(kLowresHeight);
    return {{"width", hasSize ? values::toInteger(preferences[kLowresWidth]) : 800},
            {"height", hasSize ? values::toInteger(preferences[kLowresHeight]) : 450},
            {"video_bitrate", values::toInteger(preferences[kLowresVideoBitrate], 1'000'000)},
            {"audio_bitrate", values::toInteger(preferences[kLowresAudioBitrate], 128'000)}};
}

QVariantMap transcoderForm(const DXJobItem& job)
{
    QVariantMap form = job.jobDictionary();
    // The two paths go out under the source and destination keys instead, set below.
    form.remove("input");
    form.remove("output");
    if (!job.input.isEmpty()) {
        // A link is followed here, so the transcoder is given the path that it leads to. A job
        // without an input gets no source key, while the destination is set even when empty.
        const bool isLink = DXBookmarkUtil::isAliasFileWithPath(job.input);
        form.insert(kDXJobSource, isLink ? DXBookmarkUtil::resolvingAliasFileWithPath(job.input) : job.input);
    }
    form.insert(kDXJobDestination, job.output);
    return form;
}

ResponseEnvelope responseForJobWithType(JobType type, const DXUser& user, const QVariantMap& preferences)
{
    const auto libraries = librariesOf(user);
    if (!libraries)
        return BatchReply::refusal(libraries.error());
    // The user's id goes with the request, and reportedJob later compares the job's holder with
    // it. The result has two layers: a failure is the database's, and an empty success means that
    // no job was found.
    Result<std::optional<DXJobItem>> taken =
        DXSqlite::sharedInstance().requestJobWithType(type, *libraries, user.userID);
    if (!taken)
        return BatchReply::refusal(ErrorCodeDatabase);
    if (!*taken)
        return BatchReply::refusal(ErrorCodeNotFoundItems);

    DXJobItem& job = **taken;
    // Has to happen before the form is built from the job. Settings replace values that the job's
    // data already has under the same keys.
    if (type == JobType::Preview)
        job.dataDict.insert(previewSettings(preferences));
    const QVariantMap form = transcoderForm(job);
    logLine("jobDict:%@", QString::fromUtf8(json::serialize(form)));
    return ResponseEnvelope().addResultItem(form).addCorvixError(ErrorCodeSuccess);
}

bool updatePreviewStatusWithAssetID(const QString& assetID, const QString& dbName)
{
    const LibraryPtr library = DXLibraryManager::sharedInstance().libraryForDBName(dbName);
    // The job may name a library that is no longer known. The false returned here reaches the
    // client as a database error.
    if (assetID.isEmpty() || !library)
        return false;
    const Result<mongo::Collection> assets = library->assets();
    return assets && assets->updateOne(mongo::byId(assetID), {{kDXAssetHasPreview, true}});
}

/// After a failed preview: the record names no preview of media that turned out unreadable, as clients would ask for a
/// file that never comes. One that failed for another reason, such as a volume that is away, is made by a retry.
void forgetPreviewOfUnreadableMedia(const DXJobItem& job)
{
    // Only a preview whose output is missing goes on; when a file is at that path, the record
    // keeps its name.
    if (job.jobType != JobType::Preview || job.output.isEmpty() || files::exists(job.output))
        return;
    // No decoder here reads a RED clip, whose preview REDline makes.
    const Result<QString> source = files::resolved(job.input);
    // A source that can't be resolved says nothing about the media, so the record stays. Media
    // info that fails to read and info that is empty both count as unreadable.
    if (!source || DXR3DClip::isClipPath(*source) ||
        !DXMetadataExtractor::mediaInfoFromFile(*source).value_or(QVariantMap()).isEmpty())
        return;
    const LibraryPtr library = DXLibraryManager::sharedInstance().libraryForDBName(job.dbName);
    if (!library)
        return;
    const Result<mongo::Collection> assets = library->assets();
    const std::optional<QVariantMap> document =
        assets ? assets->findOne(mongo::byId(job.assetID)).valueOr(std::nullopt) : std::nullopt;
    // The record is read afresh and may name another preview by now. It is changed only while its
    // preview path is still this job's output.
    if (!document || AssetFiles(*document, library->package()).path(MediaFolder::Preview) != job.output)
        return;
    logLine("The media of %@ can't be read: its record names no preview.", job.input);
    pictures::forgetUnmade(*assets, job.assetID, kDXAssetPreviewPath,
                           asset::relativePath(*document, MediaFolder::Preview), job.output);
}

/// The stored job, when it is one that this user's transcoder may speak for.
Result<DXJobItem> reportedJob(const QString& jobID, const DXUser& user)
{
    if (jobID.isEmpty())
        return corvixError(ErrorCodeInvalidParameter);
    const Result<std::optional<DXJobItem>> stored = DXSqlite::sharedInstance().jobWithID(jobID);
    if (!stored)
        return corvixError(ErrorCodeDatabase);
    if (!*stored)
        return corvixError(ErrorCodeNotFoundItems);

    const DXJobItem& job = **stored;
    // Rights are worked out anew for each report, so a user who lost the right to edit since
    // taking the job is refused. For an administrator the list is absent, and the library's name
    // is not compared.
    const auto libraries = librariesOf(user);
    if ((job.jobType != JobType::Preview && job.jobType != JobType::Transcode) || !libraries ||
        (*libraries && !(*libraries)->contains(job.dbName)))
        return corvixError(ErrorCodeNoAuthority);
    const Result<QString> holder = DXSqlite::sharedInstance().holderOfJob(jobID);
    if (!holder)
        return corvixError(ErrorCodeDatabase);
    // Holds for administrators too: the right to edit the library does not replace holding the
    // job.
    if (*holder != user.userID) {
        logLine("Job %@ is not held by %@", jobID, user.userID);
        return corvixError(ErrorCodeNoAuthority);
    }
    return job;
}

Result<> record(const DXJobItem& job, const QVariantMap& report)
{
    DXSqlite& queue = DXSqlite::sharedInstance();
    const QString destination = itemText(report, kDXJobDestination);
    const auto stored = [](bool isStored) { return isStored ? Result<>() : corvixError(ErrorCodeDatabase); };
    switch (values::toInteger(report.value(kDXJobStatus))) {
    case ReportedFailed:
        // Returns nothing, so trouble with the asset's record does not keep the failure from being
        // stored in the queue.
        forgetPreviewOfUnreadableMedia(job);
        return stored(
            queue.reportResultWithJobID(job.jobID, job.jobType, false, destination, itemText(report, kDXJobError))
                .ok());
    case ReportedDone:
        // Only a preview has a flag to set on its asset, so a finished transcode ends with the
        // queue.
        if (job.jobType != JobType::Preview)
            return stored(queue.reportResultWithJobID(job.jobID, job.jobType, true, destination, "").ok());
        // The asset is the job's own, and its preview must be where the job said: the report can't name others.
        if (!files::isFile(job.output)) {
            logLine("Not found a preview file at %@", job.output);
            return corvixError(ErrorCodeNotFoundFile);
        }
        // The queue comes first: if it can't store the result, the asset is not marked as having a
        // preview.
        return stored(queue.reportResultWithJobID(job.jobID, job.jobType, true, job.output, "") &&
                      updatePreviewStatusWithAssetID(job.assetID, job.dbName));
    case ReportedProgress:
        // The writes run in this order and stop at the first that fails. A report without a
        // progress value sets the progress to 0.
        return stored(queue.updateJobStatusWithJobID(job.jobID, JobStatus::Working) &&
                      queue.updateStatusWithJobID(job.jobID, report.value(kDXJobProgress).toFloat()) &&
                      queue.heardFromHolder(job.jobID));
    default:
        // An unknown status counts only as a sign of life from the holder; the job's status and
        // progress stay as they are.
        return stored(queue.heardFromHolder(job.jobID).ok());
    }
}

ResponseEnvelope responseForJobUpdateWithItems(const QVariantList& items, const DXUser& user)
{
    // A report without items is a success with an empty result, not a refusal.
    if (items.isEmpty())
        return ResponseEnvelope().addResultArray(items).addErrorDomain({}, ErrorCodeSuccess);
    BatchReply reply(BatchReply::Style::Objects, items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Items are handled in turn, so when two name the same job, the second is checked against
        // what the first left behind.
        const Result<DXJobItem> job = reportedJob(itemText(items[i], kDXJobID), user);
        // A refused job passes its own error on and is not recorded. A success here therefore
        // implies a valid job, which makes reading its id below sound.
        const Result<> recorded = job ? record(*job, items[i].toMap()) : job.error();
        if (recorded)
            reply.succeed(i, QVariantMap{{kDXJobID, job->jobID}});
        else
            reply.fail(i, recorded.error());
    }
    return reply.envelope();
}

} // namespace

Response responseWithConnection(const Request& request)
{
    // Read once, before any job is taken: a job never ends up working for want of its settings.
    const QVariantMap preferences = plist::readMap(DXBookmarkUtil::preferencePlist()).valueOr({});
    // A transcoder type of 0 turns away every request, before its path is looked at. Preferences
    // that can't be read count as empty.
    if (values::toInteger(preferences.value(sharedPreferences::kTranscoderType)) == 0)
        return DXHTTPDataResponse(ResponseEnvelope().addCorvixError(ErrorCodeOperationFailed));

    const QStringList& path = request.resources;
    // Asks for three parts, because the third is read below without another check of the size.
    if (path.size() < 3 || path[0] != kDXCorvixResourceTranscoder || path[1] != kDXCorvixResourceJob)
        return noResponse();
    if (request.isGet()) {
        // "transcoder/job/0" asks for a preview job; any other third part asks for a transcode.
        const JobType type = path[2] == "0" ? JobType::Preview : JobType::Transcode;
        return DXHTTPDataResponse(responseForJobWithType(type, request.requestor, preferences));
    }
    if (request.isPost() && path[2] == kDXCorvixResourceUpdate)
        return DXHTTPDataResponse(responseForJobUpdateWithItems(request.items(), request.requestor));
    return noResponse();
}

} // namespace server::DXComponentManager

/*
 * Makes the media file of one duplicated asset and tells the catalog server how that went. `run`
 * gets the paths and the asset's data from the server, and `makeMedia` copies the file and, for a
 * reference, links to it from the package. The result stays in the object, so `report` can be
 * repeated without copying again. It needs a `run` that returned true.
 */
#include "agents/duplicate/DuplicateCopy.h"

#include "platform/FileCopy.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Values.h"
#include "service-links/agent-links/DuplicateProtocol.h"
#include "service-links/request/Vocabulary.h"

namespace agents {
namespace {

// In percent: progress is written again only after it has grown by more than this.
constexpr double kProgressStep = 2;

bool isReference(const QVariantMap& asset)
{
    return values::toInteger(asset.value(kDXAssetImportType)) == 0;
}

} // namespace

DuplicateCopy::DuplicateCopy(server::DuplicateJob job, ipc::ConnectionPtr catalog, CancelToken cancel)
    : m_job(std::move(job)), m_catalog(std::move(catalog)), m_cancel(std::move(cancel))
{}

bool DuplicateCopy::run()
{
    // Only a missing answer makes `run` return false. A copy that fails still returns true, with
    // `m_succeeded` false, so that the failure is reported and the job doesn't wait.
    const auto answer = m_catalog->call(DXCorvixDuplicateClient::requestPathInfoWithOriginID,
                                        {m_job.originID, m_job.duplicateID, m_job.dbName});
    if (!answer)
        return false;
    logLine("REQ DUPLICATE ITEM:%@", formatText("job %@, %@ to %@", m_job.jobID, m_job.originID, m_job.duplicateID));
    std::tie(m_source, m_destination, m_asset) = *answer;
    m_succeeded = makeMedia();
    logLine("report:%d", m_succeeded);
    return true;
}

bool DuplicateCopy::report()
{
    if (!m_catalog->call(DXCorvixDuplicateClient::reportResultWithJobID,
                         {m_job.jobID, m_job.duplicateID, m_job.dbName, m_destination, m_succeeded}))
        return false;
    // The follow-up work is asked for only once the result is recorded. These are sends, so their
    // outcome doesn't change the answer and can't cause a second report.
    if (m_succeeded) {
        m_catalog->send(DXCorvixDuplicateClient::addLowresTranscodingWithID, m_job.originID, m_asset, m_job.dbName);
        m_catalog->send(DXCorvixDuplicateClient::extractPicturesWithID, m_job.duplicateID, m_job.dbName, m_source);
    }
    return true;
}

bool DuplicateCopy::makeMedia()
{
    const QString packageFolder = m_asset.value(kDXResponseKeyPackageFolder).toString();
    if (packageFolder.isEmpty() || m_source.isEmpty() || m_destination.isEmpty()) {
        logLine("params is nil, packageFolder:%@, srcPath:%@, destPath:%@, assetMeta:%@", packageFolder, m_source,
                m_destination, QString::fromUtf8(json::serialize(m_asset)));
        return false;
    }
    if (!files::exists(m_source)) {
        logLine("Copy Source file not Exist: %@", m_source);
        return false;
    }
    logLine("copyStart:%@  -> %@", m_source, m_destination);
    if (const Result<> copied = startCopyAtPath(m_source, m_destination); !copied) {
        logLine(copied.error().isCancelled() ? "duplicate asset canceled" : "%@", copied.error());
        return false;
    }
    // A reference's copy stays at the destination, and the package gets only a link to it at the
    // master path.
    if (isReference(m_asset)) {
        const QString master = packagePath(kDXAssetMasterPath);
        logLine("duplicate reference:%@ -> %@", m_destination, master);
        if (const Result<> linked = files::makeLink(master, m_destination); !linked) {
            logLine("%@", linked.error());
            // Without its link the copy would be left over, and would block another copy to the
            // same path, which never replaces a file.
            files::discard(m_destination);
            return false;
        }
    }
    return true;
}

// Copies into a work folder beside the destination and renames at the end, so the destination's
// name never stands for half a file.
Result<> DuplicateCopy::startCopyAtPath(const QString& source, const QString& destination)
{
    // The folder is named after the job, so that a second try clears away what a killed one left.
    const QString workFolder = paths::join(paths::parent(destination), ".duplicate-" + m_job.duplicateID);
    RETURN_IF_FAILED(files::remove(workFolder));
    RETURN_IF_FAILED(files::makeFolder(workFolder));
    // Runs on every way out from here. After a successful rename only the emptied folder is left
    // to discard.
    const auto cleanUp = qScopeGuard([&] { files::discard(workFolder); });

    files::CopyOptions options;
    options.cancel = m_cancel;
    options.progress = [this](qint64 done, qint64 total) { recordProgress(done, total); };
    const QString copy = paths::join(workFolder, "copy");
    RETURN_IF_FAILED(files::copy(source, copy, options));
    // A cancel may arrive after the last byte was copied; this is the last moment to heed it
    // before the file gets its name.
    if (m_cancel.isCancelled())
        return Error::cancelled();
    return files::rename(copy, destination, files::IfExists::Fail);
}

void DuplicateCopy::recordProgress(qint64 done, qint64 total)
{
    // 50 of 200 bytes give 25. An empty file, with 0 of 0, goes straight to 100 without a division
    // by zero.
    const double percent = done < total ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 100;
    // After 10 percent, 12 is held back and 12.5 is written. The first value and 100 are always
    // written.
    if (m_lastPercent != 0 && percent != 100 && percent - m_lastPercent <= kProgressStep)
        return;
    m_lastPercent = percent;
    // A failed write is ignored, so that it can't fail the copy.
    std::ignore = server::DXDuplicateSqlite::sharedInstance().updateProgressWithJobID(m_job.jobID, percent);
}

QString DuplicateCopy::packagePath(const QString& key) const
{
    return paths::join(m_asset.value(kDXResponseKeyPackageFolder).toString(), m_asset.value(key).toString());
}

} // namespace agents

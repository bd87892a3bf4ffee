#include "catalog-client/import/ImportPipeline.h"

#include "catalog-client/AssetDeletion.h"
#include "catalog-client/AssetMedia.h"
#include "catalog-client/CorvixKit.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/import/AgentCopy.h"
#include "catalog-client/import/ImportRecord.h"
#include "catalog-client/import/RedClipFiles.h"
#include "platform/FileCopy.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/NativePath.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"
#include "platform/http/Client.h"
#include "service-links/agent-links/DXWorkflowEngineInterface.h"
#include "service-links/file-types/FileTypes.h"
#include "service-links/red-clip/DXR3DClip.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Vocabulary.h"
#include "service-links/thumbnails/Thumbnails.h"

#include <deque>
#include <future>

namespace client {
namespace {

constexpr double kDonePercent = 100.0;

/// The most records that one request stores. The first requests of a batch store fewer, so that its first records
/// are in the catalog at once: one, then a first screen, then as many as have been stored before.
constexpr qsizetype kMostRecordsPerRequest = 64;

/// The records of a first screen of thumbnails, as the browser shows them in a window of its first size. The second
/// request of a batch waits until it holds them: each request waits for the one before it and for the disk, so a
/// screen stored in pieces, as its files are read, is whole only a request or two later.
constexpr qsizetype kFirstScreenRecords = 20;

/// The copies that the agent is asked for before the oldest is waited for: while one is read, the others are flushed.
/// On a busy disk a copy may wait for its flush and its name as long as reading a dozen files takes, and the agent
/// should never lack the next one.
constexpr qsizetype kCopiesAhead = 16;

/// Puts the thumbnails drafted ahead of some records, their names and the names in the folders given on the disk, so
/// that the records can be stored: a record names only pictures that were made. The flushes wait side by side, and
/// share the disk's. A thumbnail that can't be flushed is left out of its record. Not every file system can flush a
/// folder.
void flushBeforeRecords(const QList<std::pair<DXAsset*, QString>>& thumbnails, QStringList folders)
{
    QStringList items;
    for (const auto& [asset, thumbnail] : thumbnails) {
        items.append(thumbnail);
        if (!folders.contains(paths::parent(thumbnail)))
            folders.append(paths::parent(thumbnail));
    }
    const std::vector<Result<>> flushed = files::flushAll(items + folders);
    for (qsizetype item = 0; item < thumbnails.size(); ++item) {
        if (const Result<>& outcome = flushed[size_t(item)]; !outcome) {
            logLine("A thumbnail is left out of its record : %@", outcome.error());
            importrecord::forgetThumbnail(*thumbnails[item].first);
            files::discard(thumbnails[item].second);
        }
    }
}

/// The record as the job builder reads it, with the mark of media that can't be read, of which it queues no preview.
QVariantMap recordForJobs(const DXAsset& asset)
{
    QVariantMap record = asset.assetDictionary();
    if (asset.metaValue(kDXAssetMediaUnreadable).toBool())
        record.insert(kDXAssetMediaUnreadable, true);
    return record;
}

} // namespace

/// One file on its way.
struct ImportPipeline::Job {
    const DXImportAsset& item;
    bool doCopy = true; ///< False for a file that already lies where it belongs.
    CopyProgressHandler progress = [](double, qint64) {};
    CancelToken cancel;

    AssetPtr asset;
    bool isClipFolder = false; ///< A RED clip's folder, which is copied whole.
    QString mediaFile;         ///< What the record describes: the item, or the first part in its clip folder.
    QString master;            ///< Absolute.
    QStringList madeFiles;     ///< What `undo` may remove. A source is never among them.
    /// A thumbnail drafted ahead and put in place, whose bytes are flushed just before the record is stored.
    QString unflushedThumbnail;
    /// What the user should hear of the stored item: media that could not be read.
    std::optional<Error> warning;
};

ImportPipeline::ImportPipeline(ImportTarget target, ImportOptions options, ImportFolders folders)
    : m_target(std::move(target)), m_options(std::move(options)), m_folders(std::move(folders))
{}

/// An item of a batch, with its line to the caller.
struct ImportPipeline::Step {
    Step(const ImportBatch& batch, qsizetype index) : batch(batch), index(index), job{.item = batch.items[index]}
    {
        job.cancel = batch.cancel;
        job.progress = [this, last = -1.0](double percent, qint64 bytes) mutable {
            if (std::exchange(last, percent) == percent)
                return;
            if (holding && held.size() < 2)
                held.append({percent, bytes});
            else if (holding)
                held.back() = {percent, bytes}; // after its announcement, only the latest matters
            else
                report(percent, bytes, false);
        };
    }

    void report(double percent, qint64 bytes, bool finished, const std::optional<Error>& error = {}) const
    {
        if (batch.progressHandler)
            batch.progressHandler({job.item, job.asset, index, percent, bytes, finished, error, job.warning});
    }

    /// Gives the caller the progress that was kept back while the item before was still ending.
    void release()
    {
        holding = false;
        for (const auto& [percent, bytes] : std::exchange(held, {}))
            report(percent, bytes, false);
    }

    const ImportBatch& batch;
    const qsizetype index;
    Job job;
    bool holding = false;
    /// Its announcement, and then the latest of what came after.
    QVarLengthArray<std::pair<double, qint64>, 2> held;
    std::optional<PendingCopy> copy;
};

/// The request that stores the records of some items, on its way, and the thread that it takes.
struct ImportPipeline::Storing {
    /// Of each item: whether its link was made, and then whether its record was stored.
    struct Outcome {
        bool isLinked = false;
        Result<> created;
    };

    dispatch::Queue thread{1};
    std::vector<std::unique_ptr<Step>> steps;
    std::future<std::vector<Outcome>> created;
    std::function<void()> ended; ///< The batch's handler, told after each request's items have ended.

    bool isBusy() const { return created.valid(); }
    bool isDone() const { return isBusy() && created.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }
};

ImportPipeline::~ImportPipeline() = default;

void ImportPipeline::run(const ImportBatch& batch, MediaAhead* ahead)
{
    // Each item reads its own file where it can't be known beforehand: a copy stored to a folder, a clip's folder.
    if (!ahead && m_target.library->isLocal() && !m_options.storesToFolder() && m_folders.dated &&
        batch.items.size() > 1)
        m_ownAhead = std::make_unique<MediaAhead>(m_folders.dated->thumbnailFolder);
    m_ahead = ahead ? ahead : m_ownAhead.get();
    m_readAheadEnd = 0;
    m_storedRecords = 0;
    // The files after the first screen keep to a few cores until the window has had its turn with that screen.
    if (m_ahead)
        m_ahead->holdLater(true);
    const auto stopReading = qScopeGuard([&] {
        m_storing.reset();
        if (m_ahead)
            m_ahead->holdLater(false);
        m_ahead = nullptr;
        m_ownAhead.reset();
    });

    // A copy into a local library has the agent copy the next files while those before are flushed and stored.
    const bool overlaps =
        m_options.importType == ImportType::Copy && !m_options.storesToFolder() && m_target.library->isLocal();
    // Items that read ahead or copy are stored together, while the catalog's writes cost far more each than in a
    // batch; a copy's folder is flushed once for all the copies of a request.
    const bool batchesRecords = m_target.library->isLocal() && (m_ahead || overlaps);
    if (batchesRecords) {
        m_storing = std::make_unique<Storing>();
        m_storing->ended = batch.storedHandler;
    }
    std::deque<std::unique_ptr<Step>> copying;  // asked of the agent, in order
    std::vector<std::unique_ptr<Step>> pending; // ready, and whose records are still to be sent
    const auto storeAll = [&] {
        endStored();
        sendRecords(pending);
        endStored();
    };
    // Only the first item that has not ended reports; those after it hold their news until then.
    const auto releaseFirst = [&] {
        if (m_storing->isBusy())
            return;
        if (!pending.empty())
            pending.front()->release();
        else if (!copying.empty())
            copying.front()->release();
    };
    // A request goes whenever none is on its way, so that the records of the copies that end meanwhile gather, up to
    // a full request. The copies go on all the while, and a long one keeps neither the records before it nor their
    // reports waiting.
    const auto storeReady = [&](bool mayWait) {
        if (m_storing->isDone() || (mayWait && qsizetype(pending.size()) >= kMostRecordsPerRequest))
            endStored();
        if (!m_storing->isBusy())
            sendRecords(pending);
        releaseFirst();
    };
    // A copied item is made ready for its record at once; one that failed ends after those before it.
    const auto takeReady = [&](std::unique_ptr<Step> step, Result<> copied) {
        if (copied && batch.cancel.isCancelled())
            copied = Error::cancelled();
        if (copied)
            copied = prepareLocally(step->job, false);
        if (!copied) {
            storeAll();
            step->release();
            end(*step, copied);
            releaseFirst();
            return;
        }
        pending.push_back(std::move(step));
        storeReady(true);
    };
    // The oldest copy asked for is waited for while the records of those before it are stored.
    const auto takeCopied = [&] {
        Step& step = *copying.front();
        storeReady(false);
        const Result<> done = step.copy->wait(step.job.progress, [&] { storeReady(false); });
        step.copy.reset();
        if (done)
            step.job.madeFiles.append(step.job.master);
        std::unique_ptr<Step> taken = std::move(copying.front());
        copying.pop_front();
        takeReady(std::move(taken), done);
    };
    const auto takeAllCopied = [&] {
        while (!copying.empty())
            takeCopied();
    };
    for (qsizetype index = 0; index < batch.items.size() && !batch.cancel.isCancelled(); ++index) {
        if (batch.items[index].path.isEmpty())
            break;
        auto step = std::make_unique<Step>(batch, index);
        Job& job = step->job;
        readAhead(batch, index);
        readNextCopySoon(batch, index);
        if (!batchesRecords) {
            end(*step, importFile(job));
            continue;
        }
        if (!overlaps) {
            // The items of a first screen end, and are shown, once their request has been stored, where they waited
            // for the reading of the next file, which a request may well outlast. Later, the items read meanwhile
            // gather for the next request instead, and a file that the item reads itself is read meanwhile.
            if (m_storing->isBusy() && m_storedRecords <= kFirstScreenRecords && m_ahead->isReading(job.item.path))
                endStored();
            step->holding = !pending.empty() || m_storing->isBusy();
            if (const Result<> prepared = importFile(job, false); !prepared) {
                storeAll();
                step->release();
                end(*step, prepared);
                continue;
            }
            pending.push_back(std::move(step));
            if (m_storing->isDone())
                endStored();
            // A request goes while the next file is still being read, or once enough wait; while one is on its way
            // the items gather, up to a full request. After the first record, the rest of the first screen go
            // together.
            const bool nextIsRead = index + 1 < batch.items.size() && m_ahead->isRead(batch.items[index + 1].path);
            const qsizetype waiting = qsizetype(pending.size());
            const bool fillsFirstScreen = m_storedRecords > 0 && m_storedRecords < kFirstScreenRecords;
            const bool isDue = fillsFirstScreen ? m_storedRecords + waiting >= kFirstScreenRecords
                                                : !nextIsRead || waiting >= std::clamp(m_storedRecords, qsizetype(1),
                                                                                       kMostRecordsPerRequest);
            if (qsizetype(pending.size()) >= kMostRecordsPerRequest)
                endStored();
            if (isDue && !m_storing->isBusy())
                sendRecords(pending);
            continue;
        }
        // Another batch's copies get their turn between two of this one's.
        if (PendingCopy::othersWait())
            takeAllCopied();
        step->holding = true;
        const Result<> begun = beginCopy(*step, copying.empty() ? nullptr : &*copying.back()->copy);
        if (begun && step->copy) {
            copying.push_back(std::move(step));
            if (qsizetype(copying.size()) > kCopiesAhead)
                takeCopied();
            continue;
        }
        takeAllCopied();
        takeReady(std::move(step), begun);
    }
    takeAllCopied();
    if (m_storing)
        storeAll();
    if (batch.storedHandler)
        batch.storedHandler();
}

void ImportPipeline::sendRecords(std::vector<std::unique_ptr<Step>>& pending)
{
    if (pending.empty())
        return;
    endStored();
    // Every item before it has ended: a cancel that it reports still reaches the items of this request.
    pending.front()->release();
    Storing& storing = *m_storing;
    storing.steps = std::exchange(pending, {});
    m_storedRecords += qsizetype(storing.steps.size());
    auto promise = std::make_shared<std::promise<std::vector<Storing::Outcome>>>();
    storing.created = promise->get_future();
    if (storing.steps.front()->batch.cancel.isCancelled()) {
        promise->set_value(std::vector<Storing::Outcome>(storing.steps.size(), {false, Error::cancelled()}));
        return;
    }
    // Only that thread touches these records until their request has ended. It makes the links too, which costs the
    // file system a new inode each, so that the batch's thread goes on meanwhile.
    QList<DXAsset*> assets;
    QList<std::pair<QString, QString>> links;       // from the master to the source, where one is to be made
    QStringList copiedInto;                         // the folders of copies whose new names must be on the disk first
    QList<std::pair<DXAsset*, QString>> thumbnails; // drafted ahead, still to be flushed
    for (const std::unique_ptr<Step>& step : storing.steps) {
        const Job& job = step->job;
        assets << job.asset.get();
        if (!job.unflushedThumbnail.isEmpty())
            thumbnails.append({job.asset.get(), job.unflushedThumbnail});
        links.append(m_options.importType == ImportType::Reference ? std::pair(job.master, job.asset->importFromPath())
                                                                   : std::pair<QString, QString>());
        if (m_options.importType == ImportType::Copy && job.doCopy && !copiedInto.contains(paths::parent(job.master)))
            copiedInto.append(paths::parent(job.master));
    }
    storing.thread.post([promise, assets, links, copiedInto, thumbnails, library = m_target.library] {
        // Users wipe the card once the import says "done". Each copy was named before its item came here, so one flush
        // of a folder puts all of their names on the disk.
        flushBeforeRecords(thumbnails, copiedInto);
        std::vector<Storing::Outcome> outcomes(size_t(assets.size()));
        QList<DXAsset*> linked;
        std::vector<size_t> positions;
        for (qsizetype item = 0; item < assets.size(); ++item) {
            Storing::Outcome& outcome = outcomes[size_t(item)];
            if (const auto& [master, source] = links[item]; !master.isEmpty()) {
                // The name was free when it was claimed; whatever took it since is not written over.
                outcome.created = files::isOccupied(master)
                                      ? Result<>(Error::posix(EEXIST, "Could not make the link " + master))
                                      : files::makeLink(master, source);
                outcome.isLinked = outcome.created.ok();
            }
            if (outcome.created) {
                linked << assets[item];
                positions.push_back(size_t(item));
            }
        }
        const std::vector<Result<>> created =
            linked.isEmpty() ? std::vector<Result<>>() : importrecord::createAssets(*library, linked);
        for (size_t item = 0; item < positions.size(); ++item)
            outcomes[positions[item]].created = created[item];
        promise->set_value(std::move(outcomes));
    });
}

void ImportPipeline::endStored()
{
    if (!m_storing || !m_storing->isBusy())
        return;
    const std::vector<Storing::Outcome> outcomes = m_storing->created.get();
    const std::vector<std::unique_ptr<Step>> steps = std::exchange(m_storing->steps, {});
    std::vector<Result<>> stored;
    QVariantList assets; // whose jobs are queued together
    for (size_t item = 0; item < steps.size(); ++item) {
        Job& job = steps[item]->job;
        if (outcomes[item].isLinked)
            job.madeFiles.append(job.master);
        stored.push_back(afterStoring(job, outcomes[item].created, false));
        if (stored.back())
            assets.append(recordForJobs(*job.asset));
    }
    queueJobs(m_target, assets);
    for (size_t item = 0; item < steps.size(); ++item) {
        Step& step = *steps[item];
        step.release();
        end(step, stored[item]);
    }
    // The window searches its page for the first screen and loads and paints its thumbnails while the request after
    // that screen's is stored; once that has ended, every reader may read ahead again.
    if (m_ahead && m_storedRecords > kFirstScreenRecords)
        m_ahead->holdLater(false);
    if (m_storing->ended)
        m_storing->ended();
}

void ImportPipeline::end(const Step& step, const Result<>& imported) const
{
    const Job& job = step.job;
    if (!imported) {
        undo(job);
        if (!imported.error().isCancelled())
            step.report(0, 0, true, imported.error());
    } else if (job.asset->id().isEmpty()) {
        step.report(0, 0, true);
    } else {
        step.report(kDonePercent, job.asset->fileSize(), true);
    }
}

Result<> ImportPipeline::beginCopy(Step& step, const PendingCopy* after)
{
    Job& job = step.job;
    const Result<> made = makeRecord(job);
    job.progress(0, 0);
    RETURN_IF_FAILED(made);
    RETURN_IF_FAILED(choosePackagePaths(job));
    if (!job.doCopy)
        return {};
    Result<PendingCopy> copy = PendingCopy::start(job.item.path, job.master, job.cancel, after);
    RETURN_IF_FAILED(copy);
    step.copy = std::move(*copy);
    return {};
}

void ImportPipeline::readAhead(const ImportBatch& batch, qsizetype index)
{
    if (!m_ahead)
        return;
    const qsizetype end = std::min(batch.items.size(), index + 1 + m_ahead->depth());
    for (; m_readAheadEnd < end; ++m_readAheadEnd) {
        const DXImportAsset& item = batch.items[m_readAheadEnd];
        if (item.path.isEmpty())
            return;
        // The first screen's files are asked for first, and are read before the rest.
        const MediaAhead::Need need =
            m_readAheadEnd < kFirstScreenRecords ? MediaAhead::Need::Soon : MediaAhead::Need::Later;
        if (!item.isREDFile && item.path.startsWith(u'/') && files::isFile(item.path))
            m_ahead->prepare(item.path, filetypes::typeOfPath(item.path), need);
    }
}

void ImportPipeline::readNextCopySoon(const ImportBatch& batch, qsizetype index) const
{
    // The copy of each file ends by waiting for the disk to write it, and the next can be read meanwhile.
    constexpr qint64 kMostBytes = 64 * 1024 * 1024;
    const bool copies = m_options.importType == ImportType::Copy || m_options.storesToFolder();
    if (copies && index + 1 < batch.items.size() && files::isFile(batch.items[index + 1].path))
        files::readSoon(batch.items[index + 1].path, kMostBytes);
}

Result<AssetPtr> ImportPipeline::adopt(const DXImportAsset& item, MediaAhead* ahead, Queueing queueing)
{
    m_ahead = ahead;
    m_queueing = queueing;
    const auto stopReading = qScopeGuard([&] {
        m_ahead = nullptr;
        m_queueing = Queueing::Sent;
    });
    Job job{.item = item, .doCopy = false};
    if (const Result<> imported = importFile(job); !imported) {
        undo(job);
        return imported.error();
    }
    return job.asset;
}

Result<> ImportPipeline::importFile(Job& job, bool storesNow)
{
    const Result<> made = makeRecord(job);
    job.progress(0, 0);
    RETURN_IF_FAILED(made);
    RETURN_IF_FAILED(choosePackagePaths(job));
    RETURN_IF_FAILED(copyMedia(job));
    if (job.cancel.isCancelled())
        return Error::cancelled();
    if (m_options.storesToFolder() && job.item.isREDFile && job.item.isSequentialREDFile)
        return {}; // the clip's first part carries the record
    if (!m_target.library->isLocal())
        return finishOnServer(job);
    return storesNow ? finishLocally(job) : prepareLocally(job, false);
}

Result<> ImportPipeline::makeRecord(Job& job) const
{
    const QString& source = job.item.path;
    if (source.isEmpty())
        return missingParameterError();
    if (!source.startsWith(u'/') || !PathComponent::from(paths::fileName(source)))
        return invalidParameterError();
    job.isClipFolder = m_options.storesToFolder() && job.item.isREDFile && files::isFolder(source);
    job.mediaFile = job.isClipFolder ? referenceREDFileFromFolderPath(source) : source;
    if (!files::exists(job.mediaFile)) {
        logLine("file not found : %@", source);
        return clientError(ClientError::FileNotFound, "error.not.found.file");
    }
    // Only a RED clip's folder or a package is one asset. A folder that merely has a media file's name is not.
    if (!job.isClipFolder && files::isFolder(source) && !files::isPackage(source))
        return clientError(ClientError::InvalidParameter, "error.folder.not.asset");

    job.asset = importrecord::createAssetWithSrcPath(job.mediaFile);
    if (job.isClipFolder)
        job.asset->setFileSize(files::totalSize(source));
    job.asset->setImporter(m_target.importer);
    job.asset->setImportType(m_options.importType);
    job.asset->setImportFromPath(source);
    m_target.place(*job.asset);
    return {};
}

Result<> ImportPipeline::choosePackagePaths(Job& job)
{
    if (!m_folders.dated)
        return DXCorvixUtil::errorWithCode(ClientError::MissingParameter, m_folders.dated.error().description);
    const DXAssetFolder& dated = *m_folders.dated;
    for (const QString& folder : {dated.masterFolder, dated.thumbnailFolder, dated.previewFolder}) {
        if (!paths::isBelow(folder, m_folders.package))
            return folder.isEmpty() ? missingParameterError() : invalidParameterError();
    }
    const Result<QString> master = chooseMaster(job);
    RETURN_IF_FAILED(master);
    job.master = *master;

    const auto stored = [&](const QString& path) { return "/" + QDir(m_folders.package).relativeFilePath(path); };
    const QString name = paths::fileName(job.master);
    DXAsset& asset = *job.asset;
    asset.setMasterPath(stored(job.master));
    asset.setThumbnailPath(stored(m_names.availableFileNameWithPath(dated.thumbnailFolder, name + ".jpg")));
    if (asset.type() == AssetType::Video)
        asset.setPreviewPath(stored(m_names.availableFileNameWithPath(dated.previewFolder, name + ".mp4")));
    else if (asset.type() == AssetType::Image) // a JPEG under the master's own name
        asset.setPreviewPath(stored(m_names.availableFileNameWithPath(dated.previewFolder, name)));
    return {};
}

Result<QString> ImportPipeline::chooseMaster(const Job& job)
{
    const QString& source = job.item.path;
    const QString& folder = m_folders.dated->masterFolder;
    // The package's name is text, as the record stores it; only the source keeps bytes that are not UTF-8.
    if (job.doCopy || m_options.importType == ImportType::Reference)
        return m_names.availableFileNameWithPath(folder, NativePath::readable(paths::fileName(source)));

    // The file is its own master. It may have been put into an earlier dated folder than the one we were given.
    if (paths::isBelow(source, DXCorvixUtil::assetMasterFolderWithPackageFolder(m_folders.package)))
        return source;
    const QString expected = paths::join(folder, paths::fileName(source));
    return files::isSameFile(expected, source) ? Result<QString>(expected) : invalidParameterError();
}

Result<> ImportPipeline::copyMedia(Job& job)
{
    if (!job.doCopy)
        return {};
    if (m_options.importType == ImportType::Reference)
        return m_options.storesToFolder() ? storeToFolder(job) : Result<>();
    RETURN_IF_FAILED(copyFileAtPath(job.item.path, job.master, job.progress, job.cancel));
    job.madeFiles.append(job.master);
    return {};
}

/// A whole copy in the user's folder stays, whatever becomes of the item.
Result<> ImportPipeline::storeToFolder(Job& job)
{
    const QString& source = job.item.path;
    const QString clipFolderCopy = m_availableTargetREDFolders.value(QDir::cleanPath(paths::parent(source)));
    QString stored;
    if (isRMDPath(source) && !job.item.isSeparateRMDFile && !clipFolderCopy.isEmpty()) {
        stored = paths::join(clipFolderCopy, paths::fileName(source)); // it came along with its folder
    } else if (job.isClipFolder) {
        const QString copy = m_names.availableREDFolderNameWithPath(m_options.targetDir, paths::fileName(source));
        RETURN_IF_FAILED(copyFileAtPath(source, copy, job.progress, job.cancel));
        m_availableTargetREDFolders.insert(QDir::cleanPath(source), copy);
        stored = paths::join(copy, paths::fileName(job.mediaFile));
    } else {
        stored = m_names.availableFileNameWithPath(m_options.targetDir, paths::fileName(job.master));
        RETURN_IF_FAILED(copyFileAtPath(source, stored, job.progress, job.cancel));
    }
    if (!files::exists(stored))
        return missingTargetError();
    job.mediaFile = stored;
    job.asset->setImportFromPath(stored);
    return {};
}

/// Storing the record is the last step that can fail, so none is ever taken back: deleting a record would make the
/// server remove its master, which for an adopted file is the user's only copy.
Result<> ImportPipeline::finishLocally(Job& job) const
{
    RETURN_IF_FAILED(prepareLocally(job));
    if (!job.unflushedThumbnail.isEmpty())
        flushBeforeRecords({{job.asset.get(), job.unflushedThumbnail}}, {});
    return afterStoring(job, importrecord::createAsset(*m_target.library, *job.asset));
}

/// Everything before the record is stored: its link, facts and pictures.
Result<> ImportPipeline::prepareLocally(Job& job, bool linksNow) const
{
    DXLibrary& library = *m_target.library;
    DXAsset& asset = *job.asset;
    if (m_options.importType == ImportType::Reference) {
        if (const Result<> marked = m_target.marksReferenceFile ? library.markHasReferenceFile() : Result<>(); !marked)
            logLine("Can't record that %@ has reference files : %@", library.dbName(), marked.error());
        if (linksNow) {
            RETURN_IF_FAILED(files::makeLink(job.master, asset.importFromPath()));
            job.madeFiles.append(job.master);
        }
    }

    const std::optional<MediaAhead::Read> read = m_ahead ? m_ahead->take(job.mediaFile) : std::nullopt;
    if (read)
        importrecord::copyMediaFacts(asset, *read->facts);
    else
        importrecord::addMediaFacts(asset, job.mediaFile);
    describe(job);
    const bool isUnreadable = importrecord::markUnreadableMedia(asset);
    if (isUnreadable)
        job.warning =
            clientError(ClientError::FileNotFound,
                        DXR3DClip::isClipPath(job.mediaFile) ? "error.media.red.unreadable" : "error.media.unreadable");
    const importrecord::ThumbnailMaker makeThumbnail = [&](const QString& mediaFile, const QString& file) {
        if (!read)
            return thumbnails::extractThumbnail(mediaFile, file);
        if (read->thumbnailDraft.isEmpty())
            return false; // the file gave no picture
        // A draft that can't be moved into place is made again where it belongs.
        if (files::rename(read->thumbnailDraft, file, files::IfExists::Replace)) {
            job.unflushedThumbnail = file;
            return true;
        }
        return thumbnails::extractThumbnail(mediaFile, file);
    };
    // Any picture of it would be a decoder's guess, and a preview job would fail. No decoder here reads a RED clip,
    // whose preview REDline makes, and its thumbnail with it.
    if (isUnreadable && !DXR3DClip::isClipPath(job.mediaFile))
        importrecord::forgetPictures(asset);
    else
        importrecord::extractPictures(library, asset, job.mediaFile, makeThumbnail);
    if (read && !read->thumbnailDraft.isEmpty())
        files::discard(read->thumbnailDraft); // when it was not wanted where the record's path points
    for (const QString& picture : {asset.thumbnailPath(), asset.previewPath()}) {
        if (!picture.isEmpty())
            job.madeFiles.append(paths::join(m_folders.package, picture));
    }
    if (job.cancel.isCancelled())
        return Error::cancelled();

    asset.setImportStatus(ImportStatus::Succeeded);
    return {};
}

Result<> ImportPipeline::afterStoring(Job& job, const Result<>& created, bool queues) const
{
    // A catalog that died over this request may have stored the record first, and then it needs its files.
    if (!created &&
        (created.error().domain == http::kTransportErrorDomain || isCorvixError(created.error(), ErrorCodeDatabase)))
        job.madeFiles.clear();
    RETURN_IF_FAILED(created);
    job.asset->setTags(job.item.metaData.value(kDXAssetTags).toStringList());
    if (queues)
        queueJobs(m_target, *job.asset, m_queueing);
    return {};
}

void ImportPipeline::queueJobs(const ImportTarget& target, const DXAsset& asset, Queueing queueing)
{
    queueJobs(target, {recordForJobs(asset)}, queueing);
}

void ImportPipeline::queueJobs(const ImportTarget& target, const QVariantList& assets, Queueing queueing)
{
    if (assets.isEmpty())
        return;
    const DXLibrary& library = *target.library;
    DXWorkflowEngineInterface& engine = CorvixKit::sharedInstance().workflowEngineInterface();
    if (queueing == Queueing::Sent)
        engine.addJobWithAssets(assets, library.packageFolder(), target.workflowOwnerID, library.dbName());
    else
        std::ignore =
            engine.addJobWithAssetsAndWait(assets, library.packageFolder(), target.workflowOwnerID, library.dbName());
}

Result<> ImportPipeline::finishOnServer(Job& job) const
{
    describe(job);
    if (m_options.importType == ImportType::Copy || m_options.storesToFolder())
        job.asset->setImportStatus(ImportStatus::Succeeded);
    RETURN_IF_FAILED(importrecord::createAsset(*m_target.library, *job.asset));
    RETURN_IF_FAILED(importrecord::uploadAsset(*m_target.library, *job.asset));
    job.asset->setImportStatus(ImportStatus::Succeeded);
    // The server reads the media and marks the record itself. The user hears of it here, as from a local library.
    if (const AssetType type = job.asset->type();
        !DXR3DClip::isClipPath(job.mediaFile) &&
        importrecord::isUnreadableMedia(type, mediaInfoWithPath(job.mediaFile, type)))
        job.warning = clientError(ClientError::FileNotFound, "error.media.unreadable");
    return {};
}

void ImportPipeline::describe(const Job& job) const
{
    importrecord::buildDocument(*job.asset, job.item.metaData);
    if (!m_target.namesClipsByReel || !DXR3DClip::isClipPath(job.mediaFile))
        return;
    // A store-to copy may have been numbered, so a single part is asked for its own name.
    const QString reel = reelNameForREDFileName(paths::fileName(job.isClipFolder ? job.mediaFile : job.item.path));
    if (!reel.isEmpty())
        job.asset->setName(reel);
}

void ImportPipeline::undo(const Job& job) const
{
    if (!job.asset)
        return;
    job.asset->setImportStatus(ImportStatus::Failed);
    if (const Result<> deleted = AssetDeletion(m_target.library).deleteAsset(job.asset, false); !deleted) {
        logLine("The record of a failed import stays, with its files : %@", deleted.error());
        return;
    }
    for (const QString& file : job.madeFiles)
        files::discard(file);
}

Error missingTargetError()
{
    return clientError(ClientError::FileNotFound, "library.error.target.path.no.exist");
}

} // namespace client

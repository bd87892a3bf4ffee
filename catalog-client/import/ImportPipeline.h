#pragma once

#include "catalog-client/core/DXAssetFolder.h"
#include "catalog-client/import/ImportBatch.h"
#include "catalog-client/import/ImportTarget.h"
#include "catalog-client/import/MediaAhead.h"
#include "catalog-client/import/NameClaims.h"

namespace client {

class PendingCopy;

/// The folders that take an import's files, and the package that holds them, as this computer reaches them.
struct ImportFolders {
    QString package;
    Result<DXAssetFolder> dated; ///< When they could not be made, every item fails with 10000.
};

/// The one road of a file into a library, whichever node receives it:
///
///     record -> free names -> copy -> link -> media facts -> pictures -> stored in the catalog -> workflows
///
/// In a network library the server does the link, the facts, the pictures and the workflows once it is told that the
/// master is there. An item that fails or is cancelled takes back the package files that it made, and nothing else.
///
/// One pipeline serves one batch, on one thread, and waits. In a local library the media of the coming files is read on
/// the other cores meanwhile, and each item takes what was read of its file at its own step: items still end, report
/// and are stored in order. There, the records of items whose files are ready go to the catalog together, in one
/// request, while the next file's media is still being read or once a batch of them is full. That request runs on a
/// thread of its own while the batch prepares the next items, and the next request waits for it: each item ends when
/// its record is stored, and the next one reports nothing before. In a copy into a local library, the agent copies the
/// next files while the records of those before are stored: the records of the copies that have ended go together,
/// after one flush of their folder, and the batch's thread waits only for the copies.
class ImportPipeline {
public:
    ImportPipeline(ImportTarget target, ImportOptions options, ImportFolders folders);
    ~ImportPipeline();

    /// Imports the items in order, up to the first without a path. A caller that reads the media of its files itself
    /// hands over its `ahead`.
    void run(const ImportBatch& batch, MediaAhead* ahead = nullptr);

    /// How a stored asset's jobs go to the engine.
    enum class Queueing {
        Sent,   ///< The import goes on at once.
        Queued, ///< It waits until they are in the queue: whoever is told of the asset may forget it.
    };

    /// Imports one file that already lies where it belongs, and so is never copied. It takes what `ahead` read of the
    /// file, if anything.
    Result<AssetPtr> adopt(const DXImportAsset& item, MediaAhead* ahead = nullptr, Queueing queueing = Queueing::Sent);

    /// Has this computer's engine queue the previews and the workflows that the target's node gives a stored asset of
    /// a local library. An asset never gets a workflow twice, so an import that was cut off may ask again.
    static void queueJobs(const ImportTarget& target, const DXAsset& asset, Queueing queueing);
    /// The same for several stored assets of the target, in one message.
    static void queueJobs(const ImportTarget& target, const QVariantList& assets, Queueing queueing = Queueing::Sent);

private:
    struct Job;
    struct Step;

    /// `storesNow` false: in a local library, everything but a reference's link and the record's storing, which
    /// `sendRecords` leaves to the request.
    Result<> importFile(Job& job, bool storesNow = true);
    void end(const Step& step, const Result<>& imported) const;
    /// `after`: the copy of the item before, when it is still on its way.
    Result<> beginCopy(Step& step, const PendingCopy* after);
    Result<> makeRecord(Job& job) const;
    Result<> choosePackagePaths(Job& job);
    Result<QString> chooseMaster(const Job& job);
    Result<> copyMedia(Job& job);
    Result<> storeToFolder(Job& job);
    Result<> finishLocally(Job& job) const;
    /// `linksNow` false: a reference's link is left to the request that stores its record.
    Result<> prepareLocally(Job& job, bool linksNow = true) const;
    Result<> afterStoring(Job& job, const Result<>& created, bool queues = true) const;
    /// Starts storing the records of the items kept back, in one request, once the request before has ended.
    void sendRecords(std::vector<std::unique_ptr<Step>>& pending);
    /// Waits for the request on its way, if any, and ends each of its items in order.
    void endStored();
    Result<> finishOnServer(Job& job) const;
    void describe(const Job& job) const;
    void readAhead(const ImportBatch& batch, qsizetype index);
    void readNextCopySoon(const ImportBatch& batch, qsizetype index) const;
    void undo(const Job& job) const;

    const ImportTarget m_target;
    const ImportOptions m_options;
    const ImportFolders m_folders;
    NameClaims m_names;
    QHash<QString, QString> m_availableTargetREDFolders; ///< From a clip folder to its copy, for its sidecars.
    std::unique_ptr<MediaAhead> m_ownAhead;              ///< While a batch runs that can read ahead.
    MediaAhead* m_ahead = nullptr;                       ///< That one, or the caller's during `adopt`.
    Queueing m_queueing = Queueing::Sent;
    qsizetype m_readAheadEnd = 0;  ///< The first item that it was not yet asked to read.
    qsizetype m_storedRecords = 0; ///< Of this batch, in requests of several.
    struct Storing;
    std::unique_ptr<Storing> m_storing; ///< While a batch runs that stores records together.
};

/// 10009, for a store-to folder or a mounted package that is not there.
Error missingTargetError();

} // namespace client

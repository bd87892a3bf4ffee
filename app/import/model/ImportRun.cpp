/*
 * Carries out one import, from the request to the final signal. With an existing project and
 * duplicates allowed, one background pass checks the files and leads straight to `importAssets`.
 * Otherwise protected files are removed first, a project is created if there is none, duplicates
 * are dropped if asked, and `startImporting` checks what is left before it joins the same path.
 * `importAssets` then feeds `advance` and `complete`. On the way `m_request.fileItems` shrinks and
 * `m_outcome` gathers what was skipped, refused or failed. Once cancelled, these steps end without
 * `finished` or `failed`.
 */
#include "app/import/model/ImportRun.h"

#include "app/Utils/DXDRMChecker.h"
#include "app/Utils/DXStoreToManager.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "app/import/model/CatalogMatches.h"
#include "app/import/model/MergedProgress.h"
#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXProject.h"
#include "catalog-client/import/ProjectImport.h"
#include "controls/Figures.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

#include <QThread>
#include <thread>

using namespace client;

namespace {

/// The answers of `check` for each index, worked out on every core: each reads a file of its own.
template <typename Answer>
std::vector<Answer> checkEach(qsizetype count, const std::function<Answer(qsizetype)>& check)
{
    // Sized before the threads start, so no element moves while they write. `Answer` must not be
    // `bool`: `std::vector<bool>` packs its elements, and neighbours could not be written from
    // different threads.
    std::vector<Answer> answers(count);
    std::atomic<qsizetype> next = 0;
    // Three files on eight cores get three threads. The inner `max` keeps the upper bound at 1 or
    // more, as `std::clamp` needs bounds in order; with no files, one thread starts and ends at
    // once.
    const auto width = std::clamp<qsizetype>(QThread::idealThreadCount(), 1, std::max<qsizetype>(count, 1));
    std::vector<std::jthread> threads;
    for (qsizetype thread = 0; thread < width; ++thread) {
        threads.emplace_back([&] {
            // The atomic counter gives each index to exactly one thread, so the writes need no
            // lock, and a slow file holds up only the thread that drew it.
            for (qsizetype index = next++; index < count; index = next++)
                answers[size_t(index)] = check(index);
        });
    }
    threads.clear(); // they join
    return answers;
}

/// Refuses what would pass for an asset without being one: a file that can't be opened, a pipe, or a link to a folder,
/// which may lead back up the tree. A missing file is left to its turn, as it may be back by then.
Result<> checkSource(const DXImportAsset& asset)
{
    const auto item = files::attributes(asset.path);
    if (!item)
        return item.error().isNotFound() ? Result<>() : item.error();
    // A package, or the folder of a RED clip, is an asset as a whole, so it passes without being
    // listed.
    if (item->kind == files::Kind::Folder && (asset.isREDFile || files::isPackage(asset.path)))
        return {};
    // Only a plain folder is really listed here; for anything else `names` is an empty list. A
    // folder that can't be read is reported as such, and one that can falls through to the refusal
    // below.
    if (const auto names = item->kind == files::Kind::Folder ? files::list(asset.path) : QStringList(); !names)
        return Error{kPosixErrorDomain, EACCES, LocalizedString("import.error.unreadable", names.error().description)};
    // Must come before the file is opened, as opening a pipe for reading can wait until something
    // writes to it.
    if (item->kind != files::Kind::File)
        return clientError(ClientError::InvalidParameter, "import.error.not.a.file");
    // Opened only as a test: `file` closes again when it goes out of scope.
    if (QFile file; !files::openForReading(file, asset.path))
        return Error{kPosixErrorDomain, EACCES, LocalizedString("import.error.unreadable", file.errorString())};
    return {};
}

/// The answers of `checkSource` for files that were checked beforehand, by their paths.
using SourceChecks = QHash<QString, Result<>>;

/// The files that are not copy-protected. With `sourceChecks`, each file that is its own asset is checked as a source
/// in the same pass, by the thread that has just read it.
FileItemList noDRMContents(FileItemList files, const CancelToken& cancel, SourceChecks* sourceChecks = nullptr)
{
    struct Answer {
        bool isProtected = false;
        std::optional<Result<>> source;
    };
    // After a cancel the remaining files count as unprotected and get no source check, so callers
    // must test the token before they use the result.
    const std::vector<Answer> answers = checkEach<Answer>(files.size(), [&](qsizetype index) {
        const DXFileItem& file = *files.at(index); // `at`: no thread may detach the list
        Answer answer{.isProtected = !cancel.isCancelled() && DXDRMChecker::isDRMContent(file.path)};
        if (sourceChecks && !answer.isProtected && !file.isREDFile && !cancel.isCancelled())
            answer.source = checkSource({.path = file.path});
        return answer;
    });
    if (sourceChecks) {
        // The hash is filled here, after the threads have joined, because `QHash` can't take
        // inserts from several threads at once.
        for (qsizetype index = 0; index < files.size(); ++index) {
            if (const Answer& answer = answers[size_t(index)]; answer.source)
                sourceChecks->insert(files.at(index)->path, *answer.source);
        }
    }
    // `removeIf` calls the predicate once for each item in order, so a running index finds the
    // answer that belongs to it.
    qsizetype index = 0;
    files.removeIf([&](const FileItemPtr&) { return answers[size_t(index++)].isProtected; });
    return files;
}

// Both lists keep the order of the assets. After a cancel they may be incomplete.
struct Screening {
    QList<DXImportAsset> sound;
    QList<DXFailedAssetInfo> refused;
};

/// Sorts the assets into those that may be imported and those refused, checking each that `known` has no answer for.
Screening screen(const QList<DXImportAsset>& assets, const CancelToken& cancel, const SourceChecks& known = {})
{
    // An empty entry means that no answer is known yet. The steps below fill all of them before
    // any is read.
    std::vector<std::optional<Result<>>> checks(size_t(assets.size()));
    std::vector<qsizetype> unknown; // the assets still to check
    for (qsizetype index = 0; index < assets.size(); ++index) {
        const DXImportAsset& asset = assets[index];
        // RED assets are checked anew, since `noDRMContents` stores no answers for RED files.
        if (const auto found = known.find(asset.path); found != known.end() && !asset.isREDFile)
            checks[size_t(index)] = *found;
        else
            unknown.push_back(index);
    }
    if (!unknown.empty()) {
        const std::vector<Result<>> checked = checkEach<Result<>>(qsizetype(unknown.size()), [&](qsizetype index) {
            return cancel.isCancelled() ? Result<>(Error::cancelled()) : checkSource(assets[unknown[size_t(index)]]);
        });
        // `unknown` leads from the place in `checked` back to the asset: if it holds 2 and 5, then
        // `checked[1]` is the answer for asset 5.
        for (size_t index = 0; index < unknown.size(); ++index)
            checks[size_t(unknown[index])] = checked[index];
    }
    Screening screening;
    // The loop tests the token as well, so the placeholder errors that a cancel left in `checks`
    // are not reported as refused files.
    for (qsizetype index = 0; index < assets.size() && !cancel.isCancelled(); ++index) {
        if (const Result<>& check = *checks[size_t(index)])
            screening.sound << assets[index];
        else
            screening.refused.append({assets[index], check.error()});
    }
    return screening;
}

} // namespace

// A count of 1 has a wording of its own; other counts are written into the message.
QString skippedMessage(qint64 count, bool isAll)
{
    if (isAll)
        return count == 1 ? LocalizedString("import.no.items.to.import")
                          : LocalizedString("import.no.items.to.import.count", decimalString(count));
    return count == 1 ? LocalizedString("import.report.skipped")
                      : LocalizedString("import.reports.skipped", decimalString(count));
}

namespace {

QString sizeProgress(qint64 bytes, qint64 total)
{
    return LocalizedString("import.importing.progress", fileSizeString(bytes), fileSizeString(total));
}

} // namespace

ImportRun::ImportRun(ImportRequest request, QObject* parent) : QObject(parent), m_request(std::move(request)) {}

void ImportRun::start()
{
    emit statusChanged({.activity = LocalizedString("import.ready")});
    if (m_request.destination.project && !m_request.skipsDuplicates)
        return startImportingWithProject();
    // The worker gets copies of the list and the token, so it doesn't touch the run from its
    // thread.
    dispatch::run(
        this, [files = m_request.fileItems, cancel = m_cancel] { return noDRMContents(files, cancel); },
        [this](FileItemList files) {
            if (m_cancel.isCancelled())
                return;
            // `exchange` stores the new list and returns the old one: 10 files before and 9 after
            // mean that one was protected.
            if (std::exchange(m_request.fileItems, files).size() != files.size())
                emit foundProtectedContent();
            if (files.isEmpty())
                emit failed(LocalizedString("import.no.items"));
            else if (m_request.destination.project)
                importingWithProject(m_request.destination.project);
            else
                createProject();
        });
}

void ImportRun::startImportingWithProject()
{
    // Nothing waits between the two checks of each file, so one thread makes both, with the file fresh in its hands,
    // where the whole list was checked for protected content first and then once more, on threads started anew, as
    // sources.
    struct Prepared {
        FileItemList files;
        Screening screening;
    };
    const auto prepare = [request = m_request, cancel = m_cancel] {
        // `noDRMContents` fills `checks` and `screen` reads it, so the two calls must stay in this
        // order.
        SourceChecks checks;
        Prepared prepared{.files = noDRMContents(request.fileItems, cancel, &checks)};
        prepared.screening =
            screen(itemmeta::filteredImportAssetsWithFileItems(prepared.files, request.scan, request.preparation),
                   cancel, checks);
        return prepared;
    };
    dispatch::run(this, prepare, [this](const Prepared& prepared) {
        if (m_cancel.isCancelled())
            return;
        if (std::exchange(m_request.fileItems, prepared.files).size() != prepared.files.size())
            emit foundProtectedContent();
        // Fails only when no file is left. If files remain but their assets were all refused,
        // `importAssets` finishes at once and the outcome lists them.
        if (prepared.files.isEmpty())
            return emit failed(LocalizedString("import.no.items"));
        // Must be set before `importAssets`, which reads the project's ID from the outcome.
        m_outcome.project = m_request.destination.project;
        preferences::recentImportProjectID.set(m_outcome.project->id());
        m_outcome.failedFiles = prepared.screening.refused;
        importAssets(prepared.screening.sound);
    });
}

void ImportRun::createProject()
{
    // The project is announced even when the run is gone by then.
    const auto created = [run = QPointer(this), cancel = m_cancel](const Result<ProjectPtr>& project) {
        if (project)
            NOTI_PROJECT_ADDED.post(*project);
        // From here on `run` is used without a null test, so a run that goes away early must have
        // been cancelled.
        if (cancel.isCancelled())
            return;
        if (!project)
            return emit run->failed(project.error().description);
        if (const QString folder = preferences::storeToPath(); !folder.isEmpty()) {
            // A failure here is only logged: the project exists by now, and the import goes on.
            if (const Result<> recorded = DXStoreToManager::addProject(*project, folder); !recorded)
                logLine("Can't record the store-to folder : %@", recorded.error());
        }
        run->importingWithProject(*project);
    };
    m_request.library->projectTree().addProjectWithName(m_request.destination.newProjectName, nullptr, created);
}

// Existing and newly created projects meet here. The project goes into the outcome first, as the
// later steps read it from there.
void ImportRun::importingWithProject(const ProjectPtr& project)
{
    m_outcome.project = project;
    preferences::recentImportProjectID.set(project->id());
    if (m_request.skipsDuplicates)
        checkDuplicatedMedia();
    else
        startImporting();
}

void ImportRun::checkDuplicatedMedia()
{
    // This copy keeps its order and length while `m_request.fileItems` is rebuilt below, so an
    // index means the same file throughout.
    const FileItemList files = m_request.fileItems;
    // `done` counts finished files, so it is also the index of the next one. With 5 files, a
    // `done` of 5 is held at index 4. The list must not be empty, which `start` has made sure of.
    const auto show = [this, files](qsizetype done) {
        emit statusChanged({.activity = LocalizedString("import.checking.duplicated"),
                            .position = LocalizedString("import.checking.duplicated.progress", decimalString(done),
                                                        decimalString(files.size())),
                            .fraction = fractionOf(done, files.size()),
                            .fileName = paths::fileName(files[std::min(done, files.size() - 1)]->path)});
    };
    show(0);
    const MergedProgress<qsizetype> report(this, show);
    dispatch::run(this, std::bind_front(matchingAssets, m_request.library, files, MatchScope::Any, report, m_cancel),
                  [this, files, report](const QList<AssetList>& matches) {
                      report.close();
                      // Tested before `matches` is indexed, because the loop needs an entry for
                      // each file.
                      if (m_cancel.isCancelled())
                          return;
                      m_request.fileItems.clear();
                      for (qsizetype index = 0; index < files.size(); ++index) {
                          // One match anywhere in the answer is enough to leave the file out.
                          if (matches[index].isEmpty())
                              m_request.fileItems << files[index];
                      }
                      m_outcome.skippedCount = files.size() - m_request.fileItems.size();
                      // Having nothing but duplicates ends the run as a failure, with the message
                      // for "all skipped".
                      if (m_request.fileItems.isEmpty())
                          emit failed(skippedMessage(m_outcome.skippedCount, true));
                      else
                          startImporting();
                  });
}

void ImportRun::startImporting()
{
    const auto prepare = [request = m_request, cancel = m_cancel] {
        // No earlier answers are passed on here, so `screen` checks each asset itself. That also
        // catches files that changed while the project was created or duplicates were sought.
        return screen(itemmeta::filteredImportAssetsWithFileItems(request.fileItems, request.scan, request.preparation),
                      cancel);
    };
    dispatch::run(this, prepare, [this](const Screening& screening) {
        m_outcome.failedFiles = screening.refused;
        if (!m_cancel.isCancelled())
            importAssets(screening.sound);
    });
}

void ImportRun::importAssets(const QList<DXImportAsset>& assets)
{
    // No assets counts as success, so that files refused beforehand still reach the user through
    // `finished`.
    if (assets.isEmpty())
        return complete({});
    m_itemCount = assets.size();
    // Adds to the member instead of setting it, so this must run only once for each run.
    for (const DXImportAsset& asset : assets)
        m_totalBytes += asset.fileSize;

    // The batch outlives a cancelled run, which may be gone: what it has imported by then must still be shown.
    const auto progressed = [this, cancel = m_cancel](const ImportProgress& progress) {
        if (!cancel.isCancelled())
            advance(progress);
    };
    // The project's ID is copied, since `m_outcome` goes away with the run. A batch that succeeds
    // is announced even after a cancel, while `complete` is left out.
    const auto completed = [this, cancel = m_cancel, projectID = m_outcome.project->id()](const Result<>& result) {
        if (!cancel.isCancelled())
            complete(result);
        if (result)
            NOTI_IMPORT_COMPLETED.post(projectID);
    };
    const ProjectImport target(m_outcome.project);
    if (m_request.library->isLocal())
        target.createAssetsWithImportAssets({assets, progressed, m_cancel}, m_request.options, nullptr, completed);
    else
        target.uploadAssetsWithImportAssets({assets, progressed, m_cancel}, m_request.options, nullptr, completed);
}

void ImportRun::advance(const ImportProgress& progress)
{
    const DXImportAsset& item = progress.item;
    // A finished item counts in full, even one that failed, so the sum can reach the total. Before
    // that the count is capped: 150 bytes reported for a file of 100 count as 100.
    const qint64 bytes = progress.finished ? item.fileSize : std::min(progress.bytes, item.fileSize);
    const qint64 doneBytes = m_finishedBytes + bytes;
    // Only finished items enter `m_finishedBytes`. Reports on a running item carry its bytes so
    // far, and adding each of them up would count the same bytes again.
    if (progress.finished) {
        m_finishedBytes = doneBytes;
        // An item marked `isSequentialREDFile` doesn't raise the number of successes, but it is
        // listed like any other when it fails.
        if (progress.error)
            m_outcome.failedFiles.append({item, *progress.error});
        else if (!item.isSequentialREDFile)
            ++m_outcome.importSuccessCount;
        // A warning doesn't undo the import: the item is listed as unreadable and may have been
        // counted as a success just above.
        if (!progress.error && progress.warning)
            m_outcome.unreadableFiles.append({item, *progress.warning});
        if (!progress.error && progress.asset && !progress.asset->id().isEmpty())
            NOTI_IMPORT_ITEM_STORED.post(m_outcome.project);
    }

    const bool copies = m_request.options.importType == ImportType::Copy || m_request.options.storesToFolder();
    // For a library that isn't local the asset's own name is shown once there is an asset; until
    // then, and for local ones, it is the name of the file.
    const bool showsAssetName = progress.asset && !m_request.library->isLocal();
    // When files are copied, the overall bar follows the bytes. Otherwise it follows the items
    // before this one: the third of four has index 2, which gives 2 of 4. The bar of the single
    // file turns 45 percent into 0.45 and is held between 0 and 1.
    emit statusChanged(
        {.activity = LocalizedString(progress.percent == 0 ? "import.importing.extracting"
                                     : copies              ? "import.importing.copying"
                                                           : "import.importing.indexing"),
         .position = LocalizedString("import.importing.progress", decimalString(progress.index + 1),
                                     decimalString(m_itemCount)),
         .size = sizeProgress(doneBytes, m_totalBytes),
         .fraction = copies ? fractionOf(doneBytes, m_totalBytes) : fractionOf(progress.index, m_itemCount),
         .fileName = showsAssetName ? progress.asset->name() : paths::fileName(item.path),
         .fileSize = sizeProgress(bytes, item.fileSize),
         .fileFraction = std::clamp(progress.percent / 100, 0.0, 1.0)});
}

// On success the whole outcome is handed on, with its refused and failed files. On an error only
// the message goes out, worded for a local or a remote library.
void ImportRun::complete(const Result<>& result)
{
    if (result)
        return emit finished(m_outcome);
    emit failed(LocalizedString(m_request.library->isLocal() ? "import.message.locallibrary.import.error"
                                                             : "import.message.remotelibrary.upload.error",
                                result.error()));
}

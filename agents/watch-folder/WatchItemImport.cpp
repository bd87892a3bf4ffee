/*
 * Carries one item from its watch folder to its import, or to the "failed" folder. A request is
 * made from the file or its sidecar, a destination is found, the media is moved there, and the
 * application is asked to import it; a step that answers nothing ends the chain. The move is noted
 * in the detector beforehand and forgotten once the application has answered, so that
 * resumeUnfinishedImports can take over after an interruption. What has been dealt with but can't
 * be taken out of the watch folder is marked as handled.
 */
#include "agents/watch-folder/WatchItemImport.h"

#include "platform/Clock.h"
#include "platform/FileCopy.h"
#include "platform/Log.h"
#include "platform/NativePath.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "service-links/agent-links/WatcherProtocol.h"

namespace agents {

namespace {

/// An import may copy a large file to another computer.
constexpr auto kImportPatience = 24h;

QString availableFilePathWithPath(const QString& folder, const QString& fileName)
{
    return files::freePath(paths::join(folder, fileName));
}

Result<QString> makeFailedFolder(const QString& besideFolder)
{
    const QString folder = paths::join(besideFolder, kFailedFolderName);
    if (const Result<> made = files::makeFolder(folder); !made) {
        logLine("Can't craete directory - %@ : %@", folder, made.error());
        return made.error();
    }
    return folder;
}

void writeLog(const QString& failedFolder, const QString& fileName, const QString& message)
{
    // The log of "clip.mov" is "clip.mov.log", or a free name like it when that is taken, so
    // earlier logs are kept.
    if (const auto written = files::write(availableFilePathWithPath(failedFolder, fileName + ".log"), message.toUtf8());
        !written)
        logLine("Error : %@", written.error());
}

} // namespace

WatchItemImport::WatchItemImport(DXWatchItem item, DXWatchManager& detector, ipc::Connection& application,
                                 CancelToken cancel)
    : m_item(std::move(item)), m_detector(detector), m_application(application), m_cancel(std::move(cancel))
{}

void WatchItemImport::processWatchItem()
{
    const bool isSidecar = m_item.folder.watchType == DXWatchFolder::WatchType::Sidecar;
    const std::optional<Request> request = isSidecar ? processPlist() : processFile();
    const std::optional<QString> folder = request ? destinationFolder(*request) : std::nullopt;
    const std::optional<QString> movedPath = folder ? moveMedia(*request, *folder) : std::nullopt;
    if (movedPath)
        finishImport(*request, *movedPath);
}

void WatchItemImport::finishImport(const Request& request, const QString& movedPath)
{
    // Only a sidecar is left to clear away here, since in the other watch types the item is the
    // media itself, which the move has taken.
    if (!importMedia(request, movedPath) || m_item.folder.watchType != DXWatchFolder::WatchType::Sidecar)
        return;
    // The sidecar holds the metadata and the target of the import, so it goes last. One that can't
    // be removed is marked, or the next look would hand it out again.
    if (const Result<> removed = files::remove(m_item.itemPath); !removed) {
        logLine("Can't remove plist. %@", removed.error());
        m_detector.markHandled(m_item.itemPath);
    }
}

void WatchItemImport::resumeUnfinishedImports(DXWatchManager& detector, ipc::Connection& application,
                                              const CancelToken& cancel)
{
    // This is a copy, so forgetting moves inside the loop does not disturb the iteration.
    const QVariantMap moves = detector.unfinishedMoves();
    for (auto move = moves.begin(); move != moves.end() && !cancel.isCancelled(); ++move) {
        const QString& movedPath = move.key();
        const QVariantMap note = move.value().toMap();
        // It may have been moved to where it will live and not yet moved away from where it was.
        const QString itemPath = note.value("item").toString();
        // Without the moved file there is nothing to import. If the item is the media itself and
        // is still in its place, the ordinary look will find it. For a sidecar the two differ, say
        // a.plist and a.mov, and its presence says nothing about the move.
        if (!files::exists(movedPath) || (files::exists(itemPath) && itemPath == note.value("media").toString())) {
            detector.forgetMove(movedPath);
            continue;
        }
        logLine("Importing again what the last run left unfinished: %@", movedPath);
        const Request request{note.value("media").toString(), note.value("library").toString(),
                              note.value("project").toString(), note.value("group").toString(),
                              note.value("metadata").toMap()};
        // The import goes on after the move, with the folder settings as they were noted then,
        // even if the user has changed them since.
        WatchItemImport({itemPath, DXWatchFolder::watchFolderWithDictionary(note.value("folder").toMap())}, detector,
                        application, cancel)
            .finishImport(request, movedPath);
    }
}

std::optional<WatchItemImport::Request> WatchItemImport::processFile()
{
    const QString& path = m_item.itemPath;
    // A link could bring in any file on this computer.
    if (files::isLink(path))
        return setAside(formatText("A link is not imported: put the file itself in the watch folder. %@", path));
    if (!passesProtectionCheck(path))
        return std::nullopt;
    if (const QString extension = paths::extension(path).toLower(); extension == "r3d" || extension == "rmd")
        return setAside(formatText("The RED file is not supported. %@", path));
    return Request{path, m_item.folder.library, m_item.folder.project, m_item.folder.group, {}};
}

std::optional<WatchItemImport::Request> WatchItemImport::processPlist()
{
    const DXWatchFolder& folder = m_item.folder;
    if (files::isLink(m_item.itemPath))
        return setAside(
            formatText("A link is not imported: put the file itself in the watch folder. %@", m_item.itemPath));
    const Result<QVariantMap> sidecar = plist::readMap(m_item.itemPath);
    if (!sidecar)
        return setAside(formatText("Plist file is not valid. %@", m_item.itemPath));
    if (!sidecar->contains("filename"))
        return setAside("filename field not exist");
    // A plain name keeps the media in the sidecar's own folder; one with a path in it could lead
    // elsewhere.
    const std::optional<PathComponent> fileName = PathComponent::from(sidecar->value("filename").toString());
    if (!fileName)
        return setAside("filename field is not a plain file name");

    // A link could bring in any file on this computer.
    const QString mediaPath = paths::join(folder.path, fileName->text());
    // The media has to be there by the time the sidecar has settled: a sidecar without its media
    // is set aside at once and does not wait for it.
    if (files::isLink(mediaPath) || !(files::isFile(mediaPath) || files::isPackage(mediaPath)))
        return setAside(formatText("file not exist - %@", mediaPath));
    // The media has a wait of its own, which the first call here begins, so the sidecar is left
    // for a later pass at first. That call also raises the detector's busy flag, which brings the
    // next pass sooner.
    if (m_detector.isBusyItem(mediaPath) || !passesProtectionCheck(mediaPath))
        return std::nullopt;
    // A field that the sidecar lacks comes from the watch folder's settings; one that is present
    // but empty is taken as it is.
    return Request{mediaPath, sidecar->value("libraryid", folder.library).toString(),
                   sidecar->value("projectid", folder.project).toString(),
                   sidecar->value("groupid", folder.group).toString(), sidecar->value("metadata").toMap()};
}

// A protected file is set aside and gives false. A failed call gives false as well but sets
// nothing aside, so the item stays and is asked about again in a later pass.
bool WatchItemImport::passesProtectionCheck(const QString& mediaPath)
{
    const Result<bool> isProtected = m_application.call(DXWatcherFromProtocol::isDRMContent, {mediaPath});
    if (isProtected.valueOr(false))
        setAside("Copy protected file is not imported");
    return isProtected && !*isProtected;
}

std::optional<QString> WatchItemImport::destinationFolder(const Request& request)
{
    const DXWatchFolder& folder = m_item.folder;
    // A reference import keeps its file in the folder's own store; otherwise the application says
    // where the library keeps its media.
    if (isReference()) {
        if (!files::isFolder(folder.storeToPath))
            return setAside(formatText("Destination folder not exist - %@.", folder.storeToPath));
        return folder.storeToPath;
    }
    const Result<QString> path = m_application.call(DXWatcherFromProtocol::pathWithLibraryID, {request.library});
    if (path)
        return *path;
    // The item stays for a later pass when the error is one of the link itself, or when the
    // library is the folder's own.
    logLine("Error : %@", path.error());
    // The folder's own library may come back; one that a sidecar names is more likely a mistake.
    if (request.library != folder.library && path.error().domain != ipc::kErrorDomain)
        return setAside(path.error().description);
    return std::nullopt;
}

std::optional<QString> WatchItemImport::moveMedia(const Request& request, const QString& folder)
{
    const QString& mediaPath = request.mediaPath;
    // Where it goes, its name is text, as the catalog stores it.
    const QString target = availableFilePathWithPath(folder, NativePath::readable(paths::fileName(mediaPath)));
    // Noted before the move begins, because after an interruption nothing else would lead to the
    // file. resumeUnfinishedImports reads these keys back, so both places must change together.
    m_detector.noteMove(target, {{"item", m_item.itemPath},
                                 {"folder", m_item.folder.watchFolderDictionary()},
                                 {"media", mediaPath},
                                 {"library", request.library},
                                 {"project", request.project},
                                 {"group", request.group},
                                 {"metadata", request.metadata}});
    const Result<> moved = files::move(mediaPath, target, {.cancel = m_cancel});
    if (moved)
        return target;
    // After a failed move, a file at the target may be a full copy whose original could not be
    // removed. Its note is kept for the import that follows.
    if (moved.error().isCancelled() || !files::exists(target))
        m_detector.forgetMove(target);
    if (moved.error().isCancelled())
        return std::nullopt;

    // An item in a folder that we may only read can still be copied.
    const bool isCopied =
        moved.error().code != EEXIST && (files::exists(target) || files::copy(mediaPath, target, {.cancel = m_cancel}));
    // With EEXIST the file at the target is another one that took the name in the meantime, so it
    // must not pass for a copy of this one.
    if (!isCopied)
        return m_cancel.isCancelled() ? std::nullopt
                                      : setAside(formatText("Can't copy file to %@. Error:%@", target, moved.error()));
    // The media is now in both places, and the mark keeps the original from being imported a
    // second time until it changes.
    logLine("Can't remove file : %@", mediaPath);
    m_detector.markHandled(mediaPath);
    return target;
}

bool WatchItemImport::importMedia(const Request& request, const QString& movedPath)
{
    const DXWatchFolder& folder = m_item.folder;
    QVariantMap metadata = request.metadata;
    // These entries replace any that the sidecar gave under the same names. A reference is
    // recorded with the place where it now lives, other media with the place it came from.
    metadata.insert({{"importdisklabel", formatText("Watch Folder (%@)", paths::fileName(folder.path))},
                     {"importvolume", folder.path},
                     {"importfrompath", isReference() ? movedPath : request.mediaPath}});
    const auto outcome = m_application.call(DXWatcherFromProtocol::importWithPath,
                                            {movedPath, request.library, request.project, request.group, metadata,
                                             static_cast<int>(folder.importType),
                                             isReference() ? folder.storeToPath : QString(), isReference()},
                                            kImportPatience);
    if (!outcome) {
        // It may have been catalogued before the link broke, so it must stay where it is; the next run asks again.
        if (const Result<QString> failedFolder = makeFailedFolder(folder.path))
            writeLog(
                *failedFolder, paths::fileName(request.mediaPath),
                formatText("The import may not have finished. The file is now at %@. %@", movedPath, outcome.error()));
        // The note of the move is kept on this way out, so the import is asked for again.
        return false;
    }
    // Any answer settles the matter, also a refusal: the file then goes to "failed" and must not
    // be resumed.
    m_detector.forgetMove(movedPath);
    const auto& [success, failedPath, message] = *outcome;
    if (!success) {
        // Inside the library's package nobody would find it.
        const QString path = files::exists(failedPath) ? failedPath : movedPath;
        // A refused reference goes to a "failed" folder beside it in the store; other media goes
        // back to the one in the watch folder.
        processFailedFile(path, isReference() ? paths::parent(path) : folder.path, message);
    }
    return success;
}

// Giving back nullopt lets each step, whatever its optional type, set the item aside and leave in
// one statement.
std::nullopt_t WatchItemImport::setAside(const QString& message)
{
    processFailedFile(m_item.itemPath, m_item.folder.path, message);
    // An item that is still there could not be moved to "failed", and unmarked it would be set
    // aside again at every look.
    if (files::exists(m_item.itemPath))
        m_detector.markHandled(m_item.itemPath);
    return std::nullopt;
}

void WatchItemImport::processFailedFile(const QString& path, const QString& besideFolder, const QString& message)
{
    logLine("%@ was not imported: %@", path, message);
    const Result<QString> failedFolder = makeFailedFolder(besideFolder);
    if (!failedFolder)
        return;
    // A taken name gets a free variant, and the log is named after the result, so that the two
    // stay together. If the move fails, the log gives that error as well.
    const QString target = availableFilePathWithPath(*failedFolder, paths::fileName(path));
    const Result<> moved = files::move(path, target);
    writeLog(*failedFolder, paths::fileName(target), moved ? message : message + '\n' + moved.error().description);
}

} // namespace agents

/*
 * Works out the addresses at which clients send and fetch media. A new upload gets a dated
 * subfolder, made under three media folders at once; a replacement picture gets the address of the
 * folder that its recorded path lies in. Downloads run through one batch loop that asks a locator
 * for the tail of each item's address, so a bad item fails alone. The last handler compares given
 * paths with the requestor's grants and with the disk.
 */
#include "CorvixWAS/assets/AssetAddresses.h"

#include "CorvixWAS/access/ReferenceAccess.h"
#include "CorvixWAS/assets/AssetDocument.h"
#include "CorvixWAS/assets/BatchRequest.h"
#include "CorvixWAS/libraries/DXLibrary.h"
#include "CorvixWAS/services/ServiceManagers.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/Vocabulary.h"

namespace server::DXAssetManager {
namespace {

/// An upload folder lies this deep below its media folder: year, month, day and time.
constexpr qsizetype kUploadFolderDepth = 4;

/// What follows "assets/" in the address of an item's file; empty when it has no such file.
using Locator = Result<QString> (*)(const QVariant& item, const LibraryPackage& package);

// Leaves out the scheme, which uploadAddress adds itself. The closing slash matters to
// downloadAddresses, which appends the tail by plain concatenation. Host "nas", port 8080 and
// library "main" give "nas:8080/corvix/libraries/main/assets/".
QString assetsAddress(const Request& request, int port)
{
    return formatText("%@:%@/corvix/libraries/%@/assets/", request.host, port, request.library->dbName());
}

/// Two requests in the same second must not get the same folder.
Result<QString> makeUploadFolder(const LibraryPackage& package)
{
    static std::mutex mutex;
    // Held until the return, so that looking for an occupied folder and making it are one step
    // among the threads of this process.
    const std::scoped_lock lock(mutex);

    const QDateTime now = Clock::now().toLocalTime();
    const QString day = QLocale::c().toString(now, u"yyyy/MM/dd/");
    // 9 March 2024, 14:05:07 gives "2024/03/09/140507". The C locale keeps the digits plain
    // whatever the system's language.
    QString subPath = day + QLocale::c().toString(now, u"HHmmss");
    // The UUID replaces the time instead of following it, which keeps the depth at
    // kUploadFolderDepth. pictureUploadAddress counts on that depth when it cuts the folder out of
    // a path.
    if (files::isOccupied(paths::join(package.mediaFolder(MediaFolder::Master), subPath)))
        subPath = day + newUUID();

    // Making the folders of a package whose volume is away would leave a stray tree at its mount point.
    if (!files::isFolder(package.folder()))
        return Error::posix(ENOENT, "Could not reach " + package.folder());
    // All three folders get the same subpath, because the thumbnail and preview paths are later
    // derived from the master path by exchanging only the leading folder.
    for (const MediaFolder kind : {MediaFolder::Master, MediaFolder::Thumbnail, MediaFolder::Preview}) {
        const auto folder = package.mediaPath(kind, paths::join(LibraryPackage::relativeFolder(kind), subPath));
        if (!folder)
            return Error::posix(ELOOP, "Could not make the upload folder " + subPath);
        RETURN_IF_FAILED(files::makeFolder(*folder));
    }
    return subPath;
}

ResponseEnvelope uploadAddress(const Request& request, const QString& resource, const QString& subPath)
{
    const int port = DXUploadServiceManager::sharedInstance().port();
    return ResponseEnvelope()
        .set(kDXResponseKeyURL, QString("http://" + assetsAddress(request, port) + paths::join(resource, subPath)))
        .set(kDXResponseKeyDBName, request.library->dbName())
        .addCorvixError(ErrorCodeSuccess);
}

// Finds the upload folder again from the path that the first item carries for this kind; further
// items are ignored. It makes no folder, unlike the handler for new uploads.
ResponseEnvelope pictureUploadAddress(const Request& request, MediaFolder kind, const QString& resource)
{
    if (const Result<> allowed = mayEdit(request); !allowed)
        return ResponseEnvelope().addError(allowed.error());
    const QVariantList items = request.items();
    if (items.isEmpty())
        return ResponseEnvelope().addCorvixError(ErrorCodeInvalidParameter);
    const QString path = itemText(items.first(), asset::pathKey(kind));
    if (path.isEmpty()) {
        logLine(kind == MediaFolder::Thumbnail ? "Not found thumbnail path : %@" : "Not found preview path : %@", path);
        return ResponseEnvelope().addCorvixError(ErrorCodeOperationFailed);
    }
    if (!DXUploadServiceManager::sharedInstance().isRunning())
        return ResponseEnvelope().addCorvixError(ErrorCodeNotLaunchedUploadServer);
    // Only a check that the path stays inside its media folder; the address is built from the text
    // of the path.
    if (!request.library->package().mediaPath(kind, path))
        return ResponseEnvelope().addCorvixError(ErrorCodeInvalidParameter);

    // Drops the two leading folders and keeps the next four parts: "a/b/2024/03/09/140507/x.jpg"
    // gives "2024/03/09/140507". Empty parts are skipped, so a leading or doubled slash does not
    // shift the count.
    const QStringList folders = path.split(u'/', Qt::SkipEmptyParts).mid(2, kUploadFolderDepth);
    if (folders.size() < kUploadFolderDepth)
        return ResponseEnvelope().addException(path + " does not lie in an upload folder");
    return uploadAddress(request, resource, folders.join(u'/'));
}

// The first part of the tail tells the two cases apart: "copy" is followed by the package-relative
// path, "reference" by the path that the alias file resolves to.
Result<QString> locateMaster(const QVariant& item, const LibraryPackage& package)
{
    const QString masterPath = itemText(item, kDXAssetMasterPath);
    if (masterPath.isEmpty()) {
        logLine("Not found master path at %@.", itemText(item, kDXAssetID));
        return itemError(ErrorCodeOperationFailed, {});
    }
    const std::optional<QString> master = package.mediaPath(MediaFolder::Master, masterPath);
    if (!master)
        return corvixError(ErrorCodeInvalidParameter);
    if (!DXBookmarkUtil::isAliasFileWithPath(*master))
        return paths::join("copy", masterPath);
    const QString source = DXBookmarkUtil::resolvingAliasFileWithPath(*master);
    // The alias is there but leads nowhere, so this item fails instead of getting an address
    // without a source.
    if (source.isEmpty())
        return corvixError(ErrorCodeExceptionOccured);
    return paths::join("reference", source);
}

// A preview that is not recorded or not on disk is no error: the empty text becomes an empty URL
// in a successful item. Only a path outside the preview folder fails.
Result<QString> locatePreview(const QVariant& item, const LibraryPackage& package)
{
    const QString previewPath = itemText(item, kDXAssetPreviewPath);
    if (previewPath.isEmpty()) {
        logLine("Not found a preview path in metadata.");
        return QString();
    }
    const std::optional<QString> preview = package.mediaPath(MediaFolder::Preview, previewPath);
    if (!preview)
        return corvixError(ErrorCodeInvalidParameter);
    if (!files::isFile(*preview)) {
        logLine("Not found a preview file.");
        return QString();
    }
    return paths::join("copy", previewPath);
}

ResponseEnvelope downloadAddresses(const Request& request, Locator locate)
{
    const int port = DXDownloadServiceManager::sharedInstance().port();
    // Port 0 stands for a service that is not running, and the whole batch is refused before an
    // item is looked at.
    if (port == 0)
        return BatchReply::refusal(ErrorCodeNotLaunchedDownloadServer);
    const QVariantList items = request.items();
    if (items.isEmpty())
        return BatchReply::refusal(ErrorCodeInvalidParameter);

    const QString base = assetsAddress(request, port);
    BatchReply reply(BatchReply::Style::Assets, items.size());
    // Each index gets exactly one succeed or fail, so the reply stays in step with the request. An
    // empty tail is passed on as an empty URL, since the bare base address would look like a
    // usable one.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (itemText(items[i], kDXAssetID).isEmpty())
            reply.fail(i, corvixError(ErrorCodeInvalidParameter));
        else if (const Result<QString> tail = locate(items[i], request.library->package()))
            reply.succeed(i, QVariantMap{{kDXResponseKeyURL, tail->isEmpty() ? QString("") : QString(base + *tail)}});
        else
            reply.fail(i, tail.error());
    }
    return reply.envelope();
}

} // namespace

ResponseEnvelope responseForGetUploadPathWithConnection(const Request& request)
{
    if (const Result<> allowed = mayUpload(request); !allowed)
        return ResponseEnvelope().addError(allowed.error());
    const Result<QString> subPath = makeUploadFolder(request.library->package());
    if (!subPath) {
        // The cause goes to the log only; the client gets the general code for a failed creation.
        logLine("%@", subPath.error());
        return ResponseEnvelope().addCorvixError(ErrorCodeCreate);
    }
    if (!DXUploadServiceManager::sharedInstance().isRunning())
        return ResponseEnvelope().addCorvixError(ErrorCodeNotLaunchedUploadServer);
    // The reply names the folder twice: as the bare subpath, and with the package's relative
    // master folder in front.
    return uploadAddress(request, kDXCorvixResourceUpload, *subPath)
        .set(kDXResponseKeyPath, *subPath)
        .set(kDXResponseKeyMediaPath, paths::join(LibraryPackage::relativeFolder(MediaFolder::Master), *subPath));
}

ResponseEnvelope responseForGetUploadThumbnailWithConnection(const Request& request)
{
    return pictureUploadAddress(request, MediaFolder::Thumbnail, kDXCorvixResourceThumbnail);
}

ResponseEnvelope responseForGetUploadPreviewWithConnection(const Request& request)
{
    return pictureUploadAddress(request, MediaFolder::Preview, kDXCorvixResourcePreview);
}

ResponseEnvelope responseForGetDownloadURLWithConnection(const Request& request)
{
    return downloadAddresses(request, locateMaster);
}

ResponseEnvelope responseForGetPreviewURLWithConnection(const Request& request)
{
    return downloadAddresses(request, locatePreview);
}

ResponseEnvelope responseForGetPathAccessibilityWithConnection(const Request& request)
{
    const QVariantList items = request.items();
    if (items.isEmpty())
        return BatchReply::refusal(ErrorCodeInvalidParameter);

    // A path outside the grants is one that the server can't read, whether or not anything is there; the others are
    // still answered. Only a request of which the server may read nothing is refused.
    QVariantList missing;
    // Holds the last refusal met. It is returned only when no path was allowed: of two paths with
    // one granted, the reply is a success that lists the other as missing, while two refused paths
    // give the second one's error.
    std::optional<Error> refusal;
    bool isAnyAllowed = false;
    for (const QVariant& item : items) {
        const QString path = itemText(item, kDXResponseKeyPath);
        // Items without a path are passed over. If no item has one, nothing was refused either,
        // and the reply is a success with an empty list.
        if (path.isEmpty())
            continue;
        logLine("path:%@", path);
        const Result<> allowed = authority::checkReference(request.requestor, path);
        if (!allowed)
            refusal = allowed.error();
        isAnyAllowed |= allowed.ok();
        // The disk is asked only about allowed paths, so a refused path gives the same answer
        // whether or not it exists.
        if (!allowed || !files::exists(path))
            missing.append(QVariantMap{{kDXResponseKeyPath, path}});
    }
    if (refusal && !isAnyAllowed)
        return BatchReply::refusal(*refusal);
    return ResponseEnvelope().addCorvixError(ErrorCodeSuccess).addFailedArray(missing);
}

} // namespace server::DXAssetManager

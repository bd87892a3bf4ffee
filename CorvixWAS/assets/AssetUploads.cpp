#include "CorvixWAS/assets/AssetUploads.h"

#include "CorvixWAS/access/ReferenceAccess.h"
#include "CorvixWAS/assets/AssetDocument.h"
#include "CorvixWAS/assets/AssetFiles.h"
#include "CorvixWAS/assets/BatchRequest.h"
#include "CorvixWAS/assets/Documents.h"
#include "CorvixWAS/assets/Pictures.h"
#include "CorvixWAS/assets/UnfinishedUploads.h"
#include "CorvixWAS/libraries/DXLibraryManager.h"
#include "metadata-kit/DXMetadataExtractor.h"
#include "platform/Clock.h"
#include "platform/DateNumber.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "service-links/red-clip/DXR3DClip.h"
#include "service-links/request/DXUtilities.h"
#include "service-links/request/Vocabulary.h"
#include "service-links/thumbnails/Thumbnails.h"
#include "workflow/DXJobRulesKit.h"

namespace server::DXAssetManager {
namespace {

/// A master written over a network share may show up a moment after its client reports it.
constexpr auto kMasterPatience = 6s;
constexpr auto kMasterPollInterval = 50ms;
constexpr int kMostProbesAtOnce = 4;

/// One asset on its way through the completion.
struct Upload {
    qsizetype index = 0;
    QString id;
    QVariantMap document; ///< As the workflow rules will see it.
    QString masterFile;   ///< For a reference, its source.
    QVariantMap changes;  ///< What is to be stored.
    bool givesPictures = true;
};

Error pathError(CorvixErrorCode code, const QString& path)
{
    return itemError(code, formatText("%@, path:%@", stringForErrorCode(code), path));
}

/// The file's own metadata, which must not pass for the catalog's fields, and its position.
QVariantMap imageMetadata(const QString& file)
{
    QVariantMap metadata = DXMetadataExtractor::XMPFromFile(file).value_or(QVariantMap());
    metadata.removeIf([](const QVariantMap::iterator& field) {
        return field.key().isEmpty() || asset::isOwnKey(field.key()) || field.key().contains(u'$') ||
               field.key().contains(u'.');
    });

    const QVariantMap exif = metadata.value("exif").toMap();
    const bool hasLocation = exif.contains("GPSLatitude") && exif.contains("GPSLongitude");
    metadata.insert(kDXAssetLocation, hasLocation);
    if (hasLocation) {
        metadata.insert(kDXAssetLatitude, DXUtilities::convertFromGPSString(exif.value("GPSLatitude").toString()));
        metadata.insert(kDXAssetLongitude, DXUtilities::convertFromGPSString(exif.value("GPSLongitude").toString()));
    }
    return metadata;
}

/// "mediainfo", and "red" for a RED clip.
QVariantMap mediaFacts(const QString& file)
{
    if (std::optional<QVariantMap> red = DXMetadataExtractor::redMediaInfoFromFile(file))
        return *red;
    if (const std::optional<QVariantMap> info = DXMetadataExtractor::mediaInfoFromFile(file))
        return {{kDXAssetMediaInfo, *info}};
    return {};
}

/// Works through one request. Only the reading of the media runs side by side; all else keeps the items' order.
class UploadCompletion {
public:
    UploadCompletion(const Request& request, mongo::Collection assets, BatchReply& reply)
        : m_request(request), m_library(*request.library), m_assets(std::move(assets)), m_reply(reply)
    {}

    void run()
    {
        std::vector<Upload> uploads = findMasters();
        dispatch::Queue probes(kMostProbesAtOnce);
        for (Upload& upload : uploads)
            probes.post([this, &upload] { readMedia(upload); });
        probes.waitUntilIdle();
        store(uploads);
    }

private:
    std::vector<Upload> findMasters()
    {
        const QStringList ids = documents::idsOf(m_request.items());
        const Result<documents::Index> stored = documents::Index::read(m_assets, ids);
        std::vector<Upload> uploads;
        for (qsizetype i = 0; i < ids.size(); ++i) {
            const std::optional<QVariantMap> document = stored ? stored->find(ids[i]) : std::nullopt;
            if (!stored)
                logLine("Failed to get asset for ID:%@.", ids[i]);
            if (!document)
                m_reply.fail(i, corvixError(ids[i].isEmpty() ? ErrorCodeInvalidParameter : ErrorCodeNotFoundItems));
            else if (const Result<QString> master = masterOf(*document))
                uploads.push_back({i, ids[i], *document, *master, {}});
            else
                m_reply.fail(i, master.error());
        }
        return uploads;
    }

    Result<QString> masterOf(const QVariantMap& document) const
    {
        const AssetFiles files(document, m_library.package());
        if (files.path(MediaFolder::Master).isEmpty())
            return corvixError(ErrorCodeInvalidParameter);
        RETURN_IF_FAILED(asset::checkPaths(document, m_library.package()));
        if (asset::isReference(document))
            RETURN_IF_FAILED(link(files, itemText(document, kDXAssetImportFromPath)));
        const QString master = files.mediaFile();
        RETURN_IF_FAILED(awaitFile(master));
        RETURN_IF_FAILED(files.checkCompletion(m_request.requestor));
        return master;
    }

    Result<> link(const AssetFiles& files, const QString& source) const
    {
        if (!source.isEmpty())
            RETURN_IF_FAILED(authority::checkReference(m_request.requestor, source));
        const QString master = files.path(MediaFolder::Master);
        if (const Result<> editor = mayEdit(m_request);
            !editor && files::isLink(master) && files.isSharedWithAnother(MediaFolder::Master, m_assets).valueOr(true))
            return editor;
        if (source.startsWith(u'/') && files::makeLink(master, source))
            return {};
        logLine("=== UploadAssets createLinkFile Error:%@ dest:%@", source, master);
        return pathError(ErrorCodeNotCreateUploadLinkFile, source);
    }

    /// The items share one deadline: a file that is asked for later has had that time already.
    Result<> awaitFile(const QString& path) const
    {
        logLine("=== UploadAssets fileExistsAtPath:%@", path);
        while (!files::exists(path)) {
            if (m_deadline.hasExpired()) {
                logLine("=== UploadAssets - file not found -> masterPath=%@", path);
                return pathError(ErrorCodeNotFoundUploadFile, path);
            }
            std::this_thread::sleep_for(kMasterPollInterval);
        }
        return {};
    }

    void readMedia(Upload& upload) const
    {
        const QString& master = upload.masterFile;
        AssetFiles(upload.document, m_library.package()).mirrorLabelsOnto(master, AssetFiles::NoColor::ClearsFile);

        upload.changes = asset::setupAssetUpdateRequest(upload.document, master);
        if (filetypes::typeOfPath(master) == MediaType::Image)
            upload.changes.insert(imageMetadata(master));
        upload.document.insert(upload.changes);

        const QVariantMap facts = mediaFacts(master);
        upload.changes.insert(facts);
        // Clients ask for the picture that the record names: a small still gets no preview, and names none.
        if (upload.changes.contains(kDXAssetPreviewPath) && filetypes::typeOfPath(master) == MediaType::Image &&
            !getsPreview(upload)) {
            upload.changes.remove(kDXAssetPreviewPath);
            upload.document.remove(kDXAssetPreviewPath);
        }
        // The master is kept all the same; the mark tells why it shows no picture and plays no sound.
        if (const MediaType type = filetypes::typeOfPath(master);
            facts.isEmpty() && (type == MediaType::Video || type == MediaType::Audio || type == MediaType::Image)) {
            upload.changes.insert(kDXAssetMediaUnreadable, true);
            upload.document.insert(kDXAssetMediaUnreadable, true);
            // No decoder here reads a RED clip, whose preview REDline makes, and its thumbnail with it.
            if (!DXR3DClip::isClipPath(master))
                forgetPictures(upload);
        }
        upload.changes.insert(kDXAssetImportStatus, static_cast<qint64>(asset::Imported));
        upload.changes.insert(kDXAssetUpdateDate, datenumber::now());
    }

    /// Any picture of media that can't be read would be a decoder's guess, and a preview job would fail: the record
    /// names none, but for one that a client has put in its place.
    void forgetPictures(Upload& upload) const
    {
        upload.givesPictures = false;
        const AssetFiles named(upload.document, m_library.package());
        for (const auto& [kind, key] : {std::pair{MediaFolder::Thumbnail, kDXAssetThumbnailPath},
                                        std::pair{MediaFolder::Preview, kDXAssetPreviewPath}}) {
            if (const QString file = named.path(kind); file.isEmpty() || !files::exists(file)) {
                upload.changes.insert(key, QString(""));
                upload.document.insert(key, QString(""));
            }
        }
    }

    void startPictures(const Upload& upload) const
    {
        if (!upload.givesPictures)
            return;
        const QString masterPath = asset::relativePath(upload.document, MediaFolder::Master);
        const QString named = asset::thumbnailPathOf(masterPath);
        const QString thumbnail = place(MediaFolder::Thumbnail, named);
        logLine("extractThumbnailWithID: %@, thumbPath: %@", upload.id, thumbnail);
        // An asset that was deleted while its pictures were being made takes them along.
        const pictures::Wanted isStored = [id = upload.id, assets = m_assets] {
            return assets.count(mongo::byId(id)).valueOr(1) > 0;
        };
        // Clients ask for the picture that the record names, so a sound without cover art names none.
        pictures::extractThumbnail(
            upload.masterFile, thumbnail,
            [id = upload.id, named, thumbnail, assets = m_assets] {
                logLine("Failed to create thumbnail image file for ID %@.", id);
                pictures::forgetUnmade(assets, id, kDXAssetThumbnailPath, named, thumbnail);
            },
            isStored);

        if (filetypes::typeOfPath(upload.masterFile) == MediaType::Image && getsPreview(upload)) {
            const QString previewNamed = asset::imagePreviewPathOf(masterPath);
            const QString preview = place(MediaFolder::Preview, previewNamed);
            pictures::extractPreview(
                upload.masterFile, preview,
                [id = upload.id, previewNamed, preview, assets = m_assets] {
                    logLine("Failed to create preview image file for ID %@.", id);
                    pictures::forgetUnmade(assets, id, kDXAssetPreviewPath, previewNamed, preview);
                },
                isStored);
        }
    }

    /// A still that is large, of unknown size, or outside its library.
    static bool getsPreview(const Upload& upload)
    {
        const QVariant info = upload.changes.value(kDXAssetMediaInfo);
        return info.isValid() && thumbnails::needsPreview(info.toMap(), asset::isReference(upload.document));
    }

    void store(const std::vector<Upload>& uploads)
    {
        QList<documents::Change> changes;
        for (const Upload& upload : uploads)
            changes.append({upload.index, upload.id, upload.changes});
        const QList<Result<>> outcomes = documents::updateAll(m_assets, changes);
        for (qsizetype i = 0; i < changes.size(); ++i) {
            if (outcomes[i])
                finish(uploads[i]);
            else
                m_reply.fail(changes[i].index, itemError(ErrorCodeDatabase, outcomes[i].error().description));
        }
    }

    void finish(const Upload& upload)
    {
        // Only now, so that a picture that fails is forgotten after the record was stored.
        startPictures(upload);
        m_reply.succeedWithID(upload.index, upload.id);
        UnfinishedUploads::sharedInstance().end(upload.id);
        if (filetypes::typeOfPath(upload.masterFile) == MediaType::Video)
            makeCatalogFolder(upload.document);
        if (asset::isReference(upload.document) && !m_library.hasReferenceFile())
            recordFirstReference();
        DXJobRulesKit::sharedKit().addJobWithAssets({upload.document}, m_library.packageFolder(),
                                                    itemText(upload.document, kDXAssetProject), m_library.dbName());
    }

    void makeCatalogFolder(const QVariantMap& document) const
    {
        const QString folder =
            place(MediaFolder::Catalog, asset::catalogPathOf(asset::relativePath(document, MediaFolder::Master),
                                                             itemText(document, kDXAssetID)));
        if (const Result<> made = files::makeFolder(folder); !made)
            logLine("Failed to create catalog directory at %@. (%@)", folder, made.error());
    }

    void recordFirstReference()
    {
        m_library.setHasReferenceFile(true);
        for (const Result<>& saved :
             {m_library.writeToFile(), DXLibraryManager::sharedInstance().saveLibrariesFile()}) {
            if (!saved)
                logLine("Failed to record that %@ has reference files. (%@)", m_library.dbName(), saved.error());
        }
    }

    QString place(MediaFolder kind, const QString& relativePath) const
    {
        return m_library.package().mediaPath(kind, relativePath).value_or(QString());
    }

    const Request& m_request;
    DXLibrary& m_library;
    const mongo::Collection m_assets;
    const QDeadlineTimer m_deadline{kMasterPatience};
    BatchReply& m_reply;
};

void completeUploads(const Request& request, const mongo::Collection& assets, BatchReply& reply)
{
    UploadCompletion(request, assets, reply).run();
}

} // namespace

ResponseEnvelope responseForUploadAssetsWithConnection(const Request& request)
{
    return runBatch(request, mayUpload(request), request.library->assets(), BatchReply::Style::Assets, completeUploads);
}

} // namespace server::DXAssetManager

#include "app/Utils/DXCacheManager.h"

#include "app/Utils/DXAssetUtil.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXUser.h"
#include "controls/Look.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"
#include "service-links/request/Requests.h"

using client::AssetPtr;

namespace {

constexpr int kLoadsAtOnce = 5;
constexpr int kMostThumbnails = 1000;
constexpr int kMostOriginals = 20;
constexpr int kMostDefaults = 250;
constexpr int kThumbnailSide = 300;
constexpr int kJacketSide = 600;

/// Thumbnails are kept by their size as well as by their number: a movie's, 300 high, takes over 600 KB.
constexpr qint64 kThumbnailBytes = 128 << 20;

/// The most recently used pictures, for any thread: at most `capacity` of them, and of `bytes` together when given.
class ImageStore {
public:
    // The limit is either a number, each picture costing 1, or bytes. With bytes a picture costs
    // at least bytes / capacity: 134217728 / 1000 = 134217, so even tiny ones can't exceed 1000,
    // while at 640000 bytes each about 209 fit.
    explicit ImageStore(int capacity, qint64 bytes = 0)
        : m_images(bytes > 0 ? bytes : capacity), m_leastCost(bytes > 0 ? bytes / capacity : 0)
    {}

    QImage find(const QString& key) const
    {
        // Readers need the lock too: looking a picture up in a QCache changes its order of use.
        const std::scoped_lock lock(m_mutex);
        const QImage* image = m_images.object(key);
        return image ? *image : QImage();
    }

    void insert(const QString& key, const QImage& image)
    {
        const std::scoped_lock lock(m_mutex);
        // The cache owns the new object and deletes it at once if it costs more than the limit.
        // Null pictures are refused because `find` uses null for a miss, and an empty key is what
        // a null asset has.
        if (!key.isEmpty() && !image.isNull())
            m_images.insert(key, new QImage(image), m_leastCost > 0 ? std::max(image.sizeInBytes(), m_leastCost) : 1);
    }

    void clear()
    {
        const std::scoped_lock lock(m_mutex);
        m_images.clear();
    }

    /// Forgets an asset's pictures of every version.
    void removeAsset(const QString& assetID)
    {
        const std::scoped_lock lock(m_mutex);
        // keys() is a separate list, so entries can be removed while walking it. "ID.3" and "ID"
        // both reduce to "ID", which relies on IDs having no dot.
        for (const QString& key : m_images.keys()) {
            if (key.section('.', 0, 0) == assetID)
                m_images.remove(key);
        }
    }

private:
    mutable std::mutex m_mutex;
    QCache<QString, QImage> m_images;
    qint64 m_leastCost; ///< Keeps the number within the capacity.
};

/// A sheet in the colour of the type, with its icon and a caption.
QImage drawDefaultImage(MediaType type, const QString& caption, int side)
{
    const QColor color = look::assetTypeColor(static_cast<int>(type));
    QImage image(side, side * 2 / 3, QImage::Format_RGB32);
    image.fill(look::colors().raised);
    QPainter painter(&image);
    const int iconSide = side / 4;
    // With side 300 the sheet is 300 x 200 and the icon 75: centred it starts at 62, and a caption
    // moves it up by 18 to 44. The caption's box then runs from 119 to 169, inside the sheet.
    const int top = (image.height() - iconSide) / 2 - (caption.isEmpty() ? 0 : side / 16);
    painter.drawImage((side - iconSide) / 2, top,
                      look::iconImage(DXAssetUtil::typeIconFromAssetType(type), color, iconSide));

    QFont font = look::font(look::Font::Strong);
    font.setPixelSize(side / 14);
    painter.setFont(font);
    painter.setPen(look::colors().secondaryText);
    painter.drawText(QRect(0, top + iconSide, side, side / 6), Qt::AlignCenter, caption);
    return image;
}

QString captionOf(const AssetPtr& asset)
{
    // For these types thumbnailSubTitleWithAsset would give a duration or a size. The extension
    // lets files of one kind share a drawn picture, as the caption is part of its key.
    const bool isMedia =
        asset->type() == MediaType::Video || asset->type() == MediaType::Audio || asset->type() == MediaType::Image;
    return isMedia ? asset->fileExtension().toUpper() : DXAssetUtil::thumbnailSubTitleWithAsset(asset);
}

/// Thumbnails are told by their content, whatever their file is called.
QImage readImage(const QString& path)
{
    return path.isEmpty() ? QImage() : QImage::fromData(files::read(path).valueOr({}));
}

QImage remoteImageWithAsset(const AssetPtr& asset, const client::DXLibrary& library)
{
    const QString cachePath = DXCacheManager::cachePathWithAssetID(DXCacheManager::cacheKeyWithAsset(asset));
    if (QImage cached = readImage(cachePath); !cached.isNull())
        return cached;

    const client::UserPtr user = library.connection().user;
    const QUrl url = asset->thumbnailURL();
    if (!user || url.isEmpty())
        return {};
    const auto reply = http::send(DXGetURLRequest(url.toString(QUrl::FullyEncoded), user->id(), user->password()));
    // Decoded before anything is saved, so a successful reply that holds no picture isn't cached.
    // Past the null test below, `reply` is known to hold a value, which the writing relies on.
    const QImage image = reply && reply->isSuccess() ? QImage::fromData(reply->body) : QImage();
    if (image.isNull())
        return {};

    // The copy under the plain ID is the one that the writers of documents look for.
    for (const QString& path : QSet{cachePath, DXCacheManager::cachePathWithAssetID(asset->id())}) {
        // With version 3 the set holds two paths; without a version both are the same and the file
        // is written once. After a failed write the picture is still returned.
        if (const Result<> saved = files::write(path, reply->body); !saved)
            logLine("Can't cache the thumbnail of %@ : %@", asset->name(), saved.error());
    }
    return image;
}

} // namespace

struct DXCacheManager::State {
    /// Everyone who waits for one thumbnail.
    struct Load {
        std::vector<std::pair<dispatch::Recipient, ImageHandler>> waiting;
        std::atomic_bool isTaken = false; ///< By the thread that does it, or by a cancellation.

        void answer(const QImage& image)
        {
            // The list is emptied before the first call, so a handler that asks for pictures can't
            // change what is being walked, and a second answer reaches nobody.
            for (const auto& [recipient, handler] : std::exchange(waiting, {})) {
                if (handler && recipient.isAlive())
                    handler(image);
            }
        }
    };

    QImage defaultImage(MediaType type, const QString& caption, int side)
    {
        const QString key = formatText("%d/%d/%@", type, side, caption);
        QImage image = defaults.find(key);
        if (image.isNull()) {
            image = drawDefaultImage(type, caption, side);
            defaults.insert(key, image);
        }
        return image;
    }

    ImageStore thumbnails{kMostThumbnails, kThumbnailBytes};
    ImageStore standIns{kMostThumbnails}; ///< Kept for one page only: the real thumbnail may still be on its way.
    ImageStore originals{kMostOriginals};
    ImageStore defaults{kMostDefaults};
    QHash<QString, std::shared_ptr<Load>> loads;
    dispatch::Queue queue{kLoadsAtOnce};
    std::atomic_bool logsNetworkThumbnails = false;
};

DXCacheManager::DXCacheManager() : m_state(std::make_unique<State>()) {}

DXCacheManager::~DXCacheManager() = default;

DXCacheManager& DXCacheManager::sharedManager()
{
    static DXCacheManager manager;
    return manager;
}

bool DXCacheManager::mediaImageWithAsset(const AssetPtr& asset, const QObject* context, ImageHandler completion)
{
    if (!asset)
        return false;
    if (const QImage cached = cachedMediaImageWithAsset(asset); !cached.isNull()) {
        if (completion)
            completion(cached);
        return true;
    }

    const QString key = cacheKeyWithAsset(asset);
    // Inserts a null pointer when the key is new. The reference stays valid down to the last line
    // because the table changes on the main thread alone, which is busy here.
    std::shared_ptr<State::Load>& load = m_state->loads[key];
    if (!load) {
        load = std::make_shared<State::Load>();
        m_state->queue.post([this, asset, key, load] {
            if (load->isTaken.exchange(true))
                return;
            // The capture's initialiser loads the image here, on the queue's thread; the body is
            // what runs on the main thread.
            dispatch::onMain([this, key, load, image = imageWithAsset(asset)] {
                // Removed before answering, so that a handler asking again finds memory or starts
                // afresh instead of joining a finished load.
                m_state->loads.remove(key);
                load->answer(image);
            });
        });
    }
    load->waiting.emplace_back(context, std::move(completion));
    return false;
}

void DXCacheManager::cancelMediaImageLoads(const client::AssetList& stillWanted)
{
    QSet<QString> kept;
    kept.reserve(stillWanted.size());
    for (const AssetPtr& asset : stillWanted)
        kept.insert(cacheKeyWithAsset(asset));
    // The task of a load that is kept must keep its place in the queue; those of the others end at once, as their loads
    // are taken.
    bool keepsAny = false;
    for (auto load = m_state->loads.cbegin(); load != m_state->loads.cend() && !keepsAny; ++load)
        keepsAny = kept.contains(load.key());
    // Clearing drops the waiting tasks altogether; the loads they belonged to are taken and
    // answered below.
    if (!keepsAny)
        m_state->queue.clear();
    m_state->standIns.clear();
    m_state->loads.removeIf([&kept](const auto& entry) {
        const std::shared_ptr<State::Load> load = entry.value();
        // The order matters: a kept load must not be marked as taken. One that was taken already
        // is being loaded and stays, to be answered by its task.
        if (kept.contains(entry.key()) || load->isTaken.exchange(true))
            return false;
        // Answered through the main queue, since a handler may request pictures and so change the
        // table that removeIf is walking.
        dispatch::onMain([load] { load->answer({}); });
        return true;
    });
}

QImage DXCacheManager::imageWithAsset(const AssetPtr& asset)
{
    const QString key = cacheKeyWithAsset(asset);
    const client::LibraryPtr library = asset->library();
    const bool isNetwork = library && library->isNetwork();
    QImage image = isNetwork ? remoteImageWithAsset(asset, *library) : readImage(asset->thumbnailURL().toLocalFile());
    if (image.isNull()) {
        image = m_state->defaultImage(asset->type(), captionOf(asset), kThumbnailSide);
        m_state->standIns.insert(key, image);
        return image;
    }
    m_state->thumbnails.insert(key, image);
    if (isNetwork && m_state->logsNetworkThumbnails)
        logLine("Title : %@, downloadImage Path : %@", asset->name(), cachePathWithAssetID(key));
    return image;
}

void DXCacheManager::setLogsNetworkThumbnails(bool logs)
{
    m_state->logsNetworkThumbnails = logs;
}

QImage DXCacheManager::cachedMediaImageWithAsset(const AssetPtr& asset) const
{
    const QString key = cacheKeyWithAsset(asset);
    const QImage image = m_state->thumbnails.find(key);
    return image.isNull() ? m_state->standIns.find(key) : image;
}

void DXCacheManager::setCachedMediaImage(const QImage& image, const AssetPtr& asset)
{
    m_state->thumbnails.insert(cacheKeyWithAsset(asset), image);
}

void DXCacheManager::initCacheWithAssetID(const QString& assetID)
{
    m_state->thumbnails.removeAsset(assetID);
    m_state->standIns.removeAsset(assetID);
    m_state->originals.removeAsset(assetID);
}

QImage DXCacheManager::cachedOriginalImageWithID(const QString& assetID) const
{
    return m_state->originals.find(assetID);
}

void DXCacheManager::setOriginalImage(const QImage& image, const QString& assetID)
{
    m_state->originals.insert(assetID, image);
}

QImage DXCacheManager::defaultThumbnailImageWithAssetType(MediaType type, const QString& extension)
{
    return m_state->defaultImage(type, extension.toUpper(), kThumbnailSide);
}

QImage DXCacheManager::defaultJacketImageWithAsset(const AssetPtr& asset)
{
    return m_state->defaultImage(asset->type(), captionOf(asset), kJacketSide);
}

QString DXCacheManager::cacheFolder()
{
    const QString folder = paths::join(client::DXCorvixUtil::preferenceFolder(), "Caches");
    // A failure is logged and the path returned all the same; reading from it then gives a null
    // image, and a failed write is logged.
    if (const Result<> made = files::makeFolder(folder); !made)
        logLine("Can't make the thumbnail cache : %@", made.error());
    return folder;
}

QString DXCacheManager::cachePathWithAssetID(const QString& key)
{
    // The key comes from a server, which may not be ours.
    return paths::join(cacheFolder(), PathComponent::reduce(key + ".jpg", "_.jpg").text());
}

QString DXCacheManager::cacheKeyWithAsset(const AssetPtr& asset)
{
    if (!asset)
        return {};
    const qint64 version = asset->versionThumbnail();
    // Version 3 gives "ID.3", version 0 gives "ID". ImageStore::removeAsset splits at this dot, so
    // the two must change together.
    return version > 0 ? asset->id() + '.' + QString::number(version) : asset->id();
}

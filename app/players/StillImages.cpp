/*
 * Makes a still image or a poster from the frame on show. Both fix the frame's number and times
 * when they are called, so a later seek doesn't change the result, and then pass the slow work to
 * dispatch::run(). A still is read from the master, found through its mounted path, and written
 * where the user chooses. A poster is read from the player's own source, scaled down and uploaded;
 * only after a successful upload do the caches and the page change. Failures come back as messages
 * or null images and end in an alert.
 */
#include "app/players/StillImages.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCacheManager.h"
#include "app/browser/search/AssetChanges.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/players/core/DXVideoPlayViewController.h"
#include "catalog-client/AssetMedia.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/media/Demuxer.h"
#include "platform/media/Pictures.h"
#include "service-links/red-clip/DXR3DClip.h"
#include "service-links/thumbnails/Thumbnails.h"

using client::AssetPtr;

namespace stills {
namespace {

// In pixels; the width follows the picture's proportions, so 1920 by 1080 becomes about 533 by
// 300.
constexpr int kPosterHeight = 300;

/// A frame, with times a little inside and a little before it: rounding must never pick its neighbour.
struct Frame {
    explicit Frame(const DXMoviePlayer& player) : number(player.position())
    {
        // A quarter of a frame. At 25 frames a second, frame 10 starts at 0.40 s: `during` is 0.41
        // and `justBefore` is 0.39. For frame 0 the latter would be -0.01 and is held at 0.
        const double margin = secondsOfPosition(player.facts(), 1) / 4;
        during = secondsOfPosition(player.facts(), number) + margin;
        justBefore = std::max(0.0, during - 2 * margin);
    }

    qint64 number;
    double during;
    double justBefore;
};

// An unknown or absent extension means JPEG. Case doesn't matter.
media::ImageFormat formatOf(const QString& path)
{
    const QString extension = paths::extension(path).toLower();
    if (extension == u"png")
        return media::ImageFormat::Png;
    return extension == u"tiff" || extension == u"tif" ? media::ImageFormat::Tiff : media::ImageFormat::Jpeg;
}

// Both give the message of their failure, else nothing.

QString saveStillImageWithDefault(const QString& master, const Frame& frame, const QString& path)
{
    const QImage image = media::readFrame(master, frame.during);
    // If the frame can't be read or the picture can't be written, FFmpeg gets a try at the same
    // path. The message comes only when both ways fail.
    const bool isWritten = (!image.isNull() && media::writeImage(image, path, formatOf(path))) ||
                           thumbnails::ffMpegWriteStillImage(master, path, frame.justBefore);
    return isWritten ? QString() : LocalizedString("item.savestillimage.save.default.cant.create.still");
}

QString saveStillImageWithR3D(const QString& master, const Frame& frame, const QString& path)
{
    std::optional<DXR3DClip> clip = DXR3DClip::clipWithFile(master);
    // Asks by frame number, so the times in Frame play no part for R3D. A clip that doesn't open
    // and a frame that doesn't decode both end as a null image, with one message.
    const QImage image = clip ? clip->frameImageAtFrameNumber(frame.number, DXR3DClip::ImageMode::Full) : QImage();
    if (image.isNull())
        return LocalizedString("item.savestillimage.save.r3d.cant.create.still");
    return media::writeImage(image, path, formatOf(path)) ? QString()
                                                          : LocalizedString("item.savestillimage.save.r3d.cant.write");
}

void alertUnlessEmpty(const QString& message)
{
    if (!message.isEmpty())
        DXAlertBox::showOKAlertBoxWithMessage(message);
}

void showPoster(const AssetPtr& asset, const QImage& poster)
{
    // The page may have been searched again meanwhile, and hold a record of its own.
    const SearchResultPtr& page = DXSearchCache::sharedCache().searchResult();
    const ThumbnailItemPtr item = page ? page->thumbnailItemWithAssetID(asset->id()) : nullptr;
    // An asset that isn't on the page is still updated through the caller's own record.
    const AssetPtr shown = item ? item->asset() : asset;
    // Raised before the image is cached and the key is made, so that both see the asset with its
    // new version.
    shown->setVersionThumbnail(shown->versionThumbnail() + 1);
    DXCacheManager::sharedManager().setCachedMediaImage(poster, shown);
    if (!DXAppData::sharedData().isLocalLibrary()) {
        // The key is made here and not in the background, so the background work has only copies
        // and never touches the asset.
        dispatch::background([poster, key = DXCacheManager::cacheKeyWithAsset(shown)] {
            if (const Result<> saved = thumbnails::saveJPEGWithPath(poster, DXCacheManager::cachePathWithAssetID(key));
                !saved)
                logLine("Can't cache the poster frame : %@", saved.error());
        });
    }
    if (item)
        NOTI_SEARCH_ITEMS_UPDATED.post({item});
}

void uploadPoster(const AssetPtr& asset, const QImage& poster, const QObject* context)
{
    // The catalog comes first: a refused upload leaves the thumbnail on show unchanged.
    client::uploadThumbnailImage(asset, poster, context, [=](const Result<>& outcome) {
        if (outcome)
            showPoster(asset, poster);
        else if (DXAppData::sharedData().isLocalLibrary())
            alertUnlessEmpty(outcome.error().description);
        else
            alertUnlessEmpty(LocalizedString("item.posterframe.server.update", outcome.error()));
    });
}

} // namespace

void saveStillImage(DXVideoPlayViewController& player)
{
    player.pause();
    const AssetPtr asset = player.asset();
    const auto findMaster = [asset] {
        const QString path = presentation::mountMasterPath(asset);
        // An empty path stands for a master that isn't there, and is answered with an alert below.
        return files::isFile(path) ? path : QString();
    };
    dispatch::run(&player, findMaster, [&player, asset, frame = Frame(player.player())](const QString& master) {
        if (master.isEmpty())
            return alertUnlessEmpty(LocalizedString("item.savestillimage.path.not.exist"));
        // Both functions have the same signature, so the choice made here can be carried into the
        // later steps as a pointer.
        const auto save = DXR3DClip::isClipPath(master) ? saveStillImageWithR3D : saveStillImageWithDefault;
        const FileRequest request{.kind = FileRequest::Kind::Save,
                                  .title = LocalizedString("item.savestillimage.save.image"),
                                  .startPath = PathComponent::reduce(asset->name() + ".jpg", "still.jpg").text(),
                                  .extensions = {"jpg", "png", "tiff"}};
        // The writing job has its own copies of the master's path, the frame and the chosen path,
        // and nothing of the player, so it is given no context. The extension of the chosen path
        // decides the format.
        chooseFiles(request, &player, [=](const QStringList& chosen) {
            dispatch::run(
                nullptr, [=] { return save(master, frame, chosen.first()); },
                [](const QString& failure) { alertUnlessEmpty(failure); });
        });
    });
}

void setPosterFrame(DXVideoPlayViewController& player)
{
    if (!changes::checkEditable("item.posterframe.permission.deny"))
        return;
    // Opens the source a second time, so the extraction doesn't use the player's own reader.
    const auto extract = [source = player.player().source(), frame = Frame(player.player())] {
        Result<media::Demuxer> movie = media::Demuxer::openURL(source);
        const QImage image = movie ? media::readFrame(*movie, frame.during) : QImage();
        return image.isNull() ? image : image.scaledToHeight(kPosterHeight, Qt::SmoothTransformation);
    };
    // The asset is taken now, together with the frame, so the poster goes to the right one even if
    // the player has moved on.
    dispatch::run(&player, extract, [&player, asset = player.asset()](const QImage& poster) {
        if (poster.isNull())
            alertUnlessEmpty(LocalizedString("item.posterframe.cant.extract"));
        else
            uploadPoster(asset, poster, &player);
    });
}

} // namespace stills

/*
 * Finds, reads and shows the picture of one asset at a time. An image in the memory cache is shown
 * at once; otherwise the source is looked up, then read or downloaded, put in the cache and shown.
 * Both steps deliver their results through the current request object, which is replaced with each
 * newly held asset, so a late result can't land on the wrong one.
 */
#include "app/players/core/DXImagePlayViewController.h"

#include "app/Utils/DXCacheManager.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/http/Client.h"
#include "platform/media/Pictures.h"

namespace {

constexpr int kLargestSide = 3840;
constexpr qint64 kLargeMasterBytes = 1'000'000;

struct Source {
    QUrl url;
    bool isSlow = false;
};

Source findSource(const client::AssetPtr& asset)
{
    if (const QUrl preview = asset->previewURL(); !preview.isEmpty())
        return {preview};
    const QUrl master = asset->masterURL();
    // A local master that is missing gives an empty URL, which setAsset turns into a message.
    if (master.isLocalFile())
        return {files::isFile(master.toLocalFile()) ? master : QUrl()};
    // Only a remote master above 1,000,000 bytes counts as slow; previews and local files never
    // do.
    return {master, asset->fileSize() > kLargeMasterBytes};
}

/// The decoders of camera formats read files, so the bytes go through one.
QImage download(const QUrl& url)
{
    QTemporaryFile file(paths::join(folders::temporary(), "image-XXXXXX"));
    const auto receive = [&](const http::Response&, QByteArrayView bytes) -> Result<> {
        if (file.write(bytes.data(), bytes.size()) != bytes.size())
            return Error::posix(EIO, "Could not store the image");
        return {};
    };
    if (!file.open())
        return {};
    const auto response = http::send({.url = QString::fromLatin1(url.toEncoded()), .receive = receive});
    // The file is read again by its name, so buffered bytes must be flushed first. The temporary
    // file is removed when this function returns.
    return response && response->isSuccess() && file.flush() ? readStillForScreen(file.fileName()) : QImage();
}

} // namespace

QImage readStillForScreen(const QString& path)
{
    return media::readStill(path, media::Scale::within(kLargestSide));
}

void DXImagePlayViewController::setAsset(const client::AssetPtr& asset)
{
    // True only if the view was visible at the last call, has not been hidden since and is visible
    // now. The exchange also stores the present visibility for the next call.
    const bool isStepping = std::exchange(m_hasStayedOnScreen, isVisible()) && isVisible();
    if (!m_asset.hold(asset, m_showsItsPicture))
        return;
    m_request = std::make_unique<QObject>();
    m_showsItsPicture = false;
    // An empty message leaves the picture in place, which stepping relies on.
    setMessage({});
    setBusy(false);
    const QImage cached = asset ? DXCacheManager::sharedManager().cachedOriginalImageWithID(asset->id()) : QImage();
    if (!asset || !cached.isNull())
        return showPicture(cached);
    // A picture that the user did not just see would stand for the new asset until its own arrives.
    if (!isStepping)
        setStill({});

    dispatch::run(
        m_request.get(), [asset] { return findSource(asset); },
        [this](const Source& source) {
            if (source.url.isEmpty())
                return setMessage(LocalizedString("play.image.not.exist"));
            // For a long wait the previous picture is dropped after all, and the spinner takes its
            // place.
            if (source.isSlow) {
                setStill({});
                setBusy(true);
            }
            loadImage(source.url);
        });
}

void DXImagePlayViewController::hideEvent(QHideEvent* event)
{
    // A spontaneous hide comes from the window system, as when the window is minimised, and
    // doesn't count as leaving the picture.
    if (!event->spontaneous())
        m_hasStayedOnScreen = false;
    DXAVPlayerDragOutView::hideEvent(event);
}

void DXImagePlayViewController::loadImage(const QUrl& source)
{
    // The reader gets the URL and the ID by value and uses no member of the view.
    const auto read = [source, assetID = asset()->id()] {
        QImage image = source.isLocalFile() ? readStillForScreen(source.toLocalFile()) : download(source);
        if (!image.isNull())
            DXCacheManager::sharedManager().setOriginalImage(image, assetID);
        return image;
    };
    dispatch::run(m_request.get(), read, [this](const QImage& image) {
        setBusy(false);
        // A failure message also clears the previous asset's picture, and m_showsItsPicture stays
        // false.
        image.isNull() ? setMessage(LocalizedString("play.cant.load.image")) : showPicture(image);
    });
}

void DXImagePlayViewController::showPicture(const QImage& picture)
{
    // A null picture empties the view and must not pass for the asset's own.
    m_showsItsPicture = !picture.isNull();
    setStill(picture);
}

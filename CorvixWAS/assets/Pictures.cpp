#include "CorvixWAS/assets/Pictures.h"

#include "metadata-kit/file-types/FileTypes.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "service-links/red-clip/DXR3DClip.h"
#include "service-links/thumbnails/Thumbnails.h"

#include <QImage>

namespace server::pictures {
namespace {

constexpr int kMostAtOnce = 4;
constexpr float kStillSeconds = 10;

using Writer = bool (*)(const QString& source, const QString& file);

bool writeThumbnail(const QString& source, const QString& file)
{
    QImage image = DXR3DClip::isClipPath(source) ? thumbnails::redThumbnailWithPath(source) : QImage();
    if (image.isNull())
        image = thumbnails::thumbnailWithPath(source);
    if (!image.isNull())
        return thumbnails::saveJPEGWithPath(image, file).ok();
    return filetypes::typeOfPath(source) == MediaType::Video &&
           (thumbnails::ffMpegWriteThumbImageWithFrom(source, file, kStillSeconds) ||
            thumbnails::ffMpegWriteThumbImageWithFrom(source, file, 0));
}

bool writePreview(const QString& source, const QString& file)
{
    return thumbnails::saveJPEGWithPath(thumbnails::previewWithPath(source), file).ok();
}

void enqueue(Writer write, const QString& source, const QString& file, std::function<void()> onFailure)
{
    static dispatch::Queue queue(kMostAtOnce);
    queue.post([=, onFailure = std::move(onFailure)] {
        if (file.isEmpty() || !files::makeFolder(paths::parent(file)) || !write(source, file))
            onFailure();
    });
}

} // namespace

void extractThumbnail(const QString& source, const QString& thumbnailFile, std::function<void()> onFailure)
{
    enqueue(writeThumbnail, source, thumbnailFile, std::move(onFailure));
}

void extractPreview(const QString& source, const QString& previewFile, std::function<void()> onFailure)
{
    enqueue(writePreview, source, previewFile, std::move(onFailure));
}

} // namespace server::pictures

#include "CorvixWAS/assets/Pictures.h"

#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "service-links/thumbnails/Thumbnails.h"

namespace server::pictures {
namespace {

constexpr int kMostAtOnce = 4;

using Writer = bool (*)(const QString& source, const QString& file);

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
    enqueue(thumbnails::extractThumbnail, source, thumbnailFile, std::move(onFailure));
}

void extractPreview(const QString& source, const QString& previewFile, std::function<void()> onFailure)
{
    enqueue(thumbnails::extractPreviewImage, source, previewFile, std::move(onFailure));
}

} // namespace server::pictures

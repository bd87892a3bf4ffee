#include "CorvixWAS/assets/Pictures.h"

#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "service-links/thumbnails/Thumbnails.h"

namespace server::pictures {
namespace {

constexpr int kMostAtOnce = 4;

using Writer = bool (*)(const QString& source, const QString& file);

void enqueue(Writer write, const QString& source, const QString& file, std::function<void()> onFailure, Wanted isWanted)
{
    static dispatch::Queue queue(kMostAtOnce);
    queue.post([=, onFailure = std::move(onFailure), isWanted = std::move(isWanted)] {
        if (file.isEmpty() || !files::makeFolder(paths::parent(file)) || !write(source, file))
            return onFailure();
        if (isWanted && !isWanted())
            files::discard(file);
    });
}

} // namespace

void extractThumbnail(const QString& source, const QString& thumbnailFile, std::function<void()> onFailure,
                      Wanted isWanted)
{
    enqueue(thumbnails::extractThumbnail, source, thumbnailFile, std::move(onFailure), std::move(isWanted));
}

void extractPreview(const QString& source, const QString& previewFile, std::function<void()> onFailure, Wanted isWanted)
{
    enqueue(thumbnails::extractPreviewImage, source, previewFile, std::move(onFailure), std::move(isWanted));
}

} // namespace server::pictures

#pragma once

#include <QString>

#include <functional>

/// Thumbnails and previews for the package. Both calls return at once: only a few files are decoded at a time, however
/// many arrive. `onFailure` runs on another thread when no picture could be written.
namespace server::pictures {

void extractThumbnail(const QString& source, const QString& thumbnailFile, std::function<void()> onFailure);
void extractPreview(const QString& source, const QString& previewFile, std::function<void()> onFailure);

} // namespace server::pictures

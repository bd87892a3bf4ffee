#pragma once

#include "platform/Files.h"
#include "platform/Result.h"

#include <QImage>

namespace media {
class Demuxer;
}

/// The one maker of thumbnails and preview pictures. It works in this process, on any thread and without a windowing
/// application. A null image means that the file has no picture.
namespace thumbnails {

constexpr int kThumbnailSide = 300;
constexpr int kPreviewSide = 1600;

/// A still or a PDF within 300 x 300; cover art or a movie's opening frame with 300 on its shorter side. None for a
/// still that was cut short.
QImage thumbnailWithPath(const QString& path);

/// The same picture within 1600 x 1600.
QImage previewWithPath(const QString& path);

/// Whether a still with this "mediainfo" gets a preview: it is large or of unknown size, or lies outside its library.
/// One whose media could not be read, with no "mediainfo", gets none.
bool needsPreview(const QVariantMap& mediaInfo, bool isReference);

/// These two return at once, and call `completion` once on a background thread.
void thumbnailWithPath(const QString& path, std::function<void(QImage)> completion);
void previewWithPath(const QString& path, std::function<void(QImage)> completion);

/// The frame a tenth of the way into a RED clip, at an eighth of its size.
QImage redThumbnailWithPath(const QString& path);

/// A movie's first frame, upright and at full size.
QImage videoImageWithURL(const QString& path);

/// Writes a JPEG file atomically, into a folder that exists. Fails for a null image.
Result<> saveJPEGWithPath(const QImage& image, const QString& path,
                          files::Durability durability = files::Durability::Flushed);

/// Write a file's thumbnail or preview as a JPEG, by whichever of these means gives a picture. False when none does.
bool extractThumbnail(const QString& sourcePath, const QString& imagePath);
bool extractPreviewImage(const QString& sourcePath, const QString& imagePath);

/// `extractThumbnail`, but the caller flushes the file (`files::flush`) before anything names it, as a writer of many
/// thumbnails does, to flush them together.
bool extractThumbnailUnflushed(const QString& sourcePath, const QString& imagePath);
/// The same for a movie or a sound that the caller has opened already, to read its facts too: its cover art or opening
/// frame is read from `file`, where it would be opened again. Nothing may have been read from it but its header and its
/// analysis (`media::probe`).
bool extractThumbnailUnflushed(const QString& sourcePath, const QString& imagePath, media::Demuxer& file);
/// The `ffmpeg` program; empty when there is none.
QString ffMpegPath();

/// Has `ffmpeg` write a small still of the source at a time: the last resort for a file that gave no thumbnail.
/// True only when this run made the picture; a failed run leaves an older file as it was.
bool ffMpegWriteThumbImageWithFrom(const QString& sourcePath, const QString& imagePath, float seconds);

/// The same at full size, in the format of the image's extension.
bool ffMpegWriteStillImage(const QString& sourcePath, const QString& imagePath, double seconds);

} // namespace thumbnails

/*
 * Finds a picture for a file by trying sources in a fixed order, where a null image passes control
 * to the next one: a still, then cover art, then the opening frame. Writing a thumbnail to disk
 * puts a RED clip's own frame before these and, for videos alone, an `ffmpeg` run after them.
 * Pictures held in memory are saved as JPEG, while `ffmpeg` writes its own file through a draft.
 * The durability passed down says whether the file is flushed here or by the caller. The overloads
 * with a completion run the same synchronous code in the background.
 */
#include "service-links/thumbnails/Thumbnails.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/media/Demuxer.h"
#include "platform/media/Pictures.h"
#include "platform/media/Probe.h"
#include "service-links/file-types/FileTypes.h"
#include "service-links/red-clip/DXR3DClip.h"

#include <QFileInfo>

namespace thumbnails {
namespace {

using namespace std::chrono_literals;
using media::Scale;

// The extension is compared in lower case, so "loud.WAV" is turned away like "loud.wav". The check
// for a cut-short file comes last and so is made only for a file that exists.
bool mayHavePicture(const QString& path)
{
    // Other sounds, such as MP3, pass, because they can carry cover art.
    static const QStringList plainSound{"wav", "aiff", "aif"};
    // The decoders make a still that was cut short whole with grey, which would pass for its picture.
    return !plainSound.contains(paths::extension(path).toLower()) && files::isFile(path) && !media::isCutShort(path);
}

// Looks at a grid of 12 x 12 points instead of every pixel, and one point brighter than 12 of 255
// settles it. The image must not be null, which `openingFrame` checks first.
bool isBlack(const QImage& image)
{
    constexpr int kSamples = 12;
    constexpr int kBrightestBlack = 12;
    for (int row = 0; row < kSamples; ++row) {
        for (int column = 0; column < kSamples; ++column) {
            // The integer division keeps each point inside the image: at a width of 533 the last
            // column is 533 * 11 / 12 = 488. An image narrower than 12 pixels has some pixels
            // sampled twice.
            if (qGray(image.pixel(image.width() * column / kSamples, image.height() * row / kSamples)) >
                kBrightestBlack)
                return false;
        }
    }
    return true;
}

/// The first frame, unless the movie fades in from black: then one from a little later tells more. `file` is the movie
/// opened already, or null.
QImage openingFrame(const QString& path, Scale scale, media::Demuxer* file)
{
    const QImage first = file ? media::readFrame(*file, 0, scale) : media::readFrame(path, 0, scale);
    if (first.isNull() || !isBlack(first))
        return first;
    constexpr double kLatestSeconds = 10;
    // The later frame lies a third of the way in, but at most 10 seconds: a 12-second movie is
    // read at 4 seconds, a 90-second one at 10.
    const Result<media::Facts> facts = media::probe(path);
    // Read by path even when `file` was given, since `file` has already been read from for the
    // first frame.
    const QImage later =
        facts ? media::readFrame(path, std::min(facts->duration / 3, kLatestSeconds), scale) : QImage();
    // A black picture is still better than none when the probe or the second read fails.
    return later.isNull() ? first : later;
}

// Cover art wins over a frame, for a movie as well as for a sound. Both reads use `file` when
// there is one, the artwork first.
QImage coverOrOpeningFrame(const QString& path, Scale scale, media::Demuxer* file)
{
    const QImage cover = file ? media::readArtwork(*file, scale) : media::readArtwork(path, scale);
    return cover.isNull() ? openingFrame(path, scale, file) : cover;
}

// Takes two scales because a thumbnail bounds stills and movies differently: a 4000 x 3000 still
// becomes 300 x 225, but a 1920 x 1080 movie becomes 533 x 300. `file` comes into use only after
// the still reader has found nothing.
QImage pictureOf(const QString& path, Scale forStills, Scale forMovies, media::Demuxer* file = nullptr)
{
    if (!mayHavePicture(path))
        return {};
    const QImage still = media::readStill(path, forStills);
    return still.isNull() ? coverOrOpeningFrame(path, forMovies, file) : still;
}

// The place of "-ss" matters: before "-i" it seeks in the source, while after it `ffmpeg` would
// decode and drop everything up to that time.
QStringList stillArguments(const QString& sourcePath, const QString& imagePath, double seconds, const QString& filter)
{
    QStringList arguments;
    if (seconds != 0)
        arguments += {"-ss", formatText("%f", seconds)};

    // Absolute paths can't be taken for options or addresses, and "-update" keeps a "%" in the name from counting.
    return arguments + QStringList{"-i",       QFileInfo(sourcePath).absoluteFilePath(),
                                   "-f",       "image2",
                                   "-vf",      filter,
                                   "-vframes", "1",
                                   "-update",  "1",
                                   "-y",       QFileInfo(imagePath).absoluteFilePath()};
}

// `ffmpeg` writes to a draft that takes the target's name only after every check has passed, so a
// failed run can't damage an older picture.
bool writeStill(const QString& sourcePath, const QString& imagePath, double seconds, const QString& filter,
                files::Durability durability)
{
    if (sourcePath.isEmpty() || imagePath.isEmpty()) {
        logLine("DXFFMpegWriteStillImage path not invalid. sourcePath=%@ imagePath=%@", sourcePath, imagePath);
        return false;
    }
    if (!files::isFile(sourcePath)) {
        logLine("DXFFMpegWriteStillImage file not exist. sourcePath=%@", sourcePath);
        return false;
    }
    const QString program = ffMpegPath();
    if (program.isEmpty()) {
        logLine("DXFFMpegWriteStillImage ffmpeg not exist. path=%@", "ffmpeg");
        return false;
    }

    const QString draft = files::temporarySibling(imagePath);
    const auto outcome = Process::run({program, stillArguments(sourcePath, draft, seconds, filter)}, {.timeout = 2min});
    if (!outcome)
        logLine("DXFFMpegWriteStillImage ffmpeg exception : %@", outcome.error());
    // The order counts. `ffmpeg` can exit with 0 without writing a frame, as when the time lies
    // past the end, so the size is checked too. The flush comes before the rename, so that the
    // final name doesn't reach the disk ahead of the content.
    const bool written = outcome && outcome->exitStatus == 0 && files::totalSize(draft) > 0 &&
                         (durability == files::Durability::FlushedByCaller || files::flush(draft)) &&
                         files::rename(draft, imagePath, files::IfExists::Replace);
    // Needed for the failures, which may leave a partial draft; after a rename nothing is left
    // under that name.
    files::discard(draft);
    return written;
}

} // namespace

QImage thumbnailWithPath(const QString& path)
{
    return pictureOf(path, Scale::within(kThumbnailSide), Scale::shorterSide(kThumbnailSide));
}

bool needsPreview(const QVariantMap& mediaInfo, bool isReference)
{
    if (mediaInfo.isEmpty())
        return false;
    // A missing or unreadable number becomes 0, so 0 stands for an unknown size and gets a
    // preview. With both sides known, 1600 x 1200 in the library gets none and 1601 x 1200 does.
    const int longerSide = std::max(mediaInfo.value("image_width").toInt(), mediaInfo.value("image_height").toInt());
    return isReference || longerSide == 0 || longerSide > kPreviewSide;
}

QImage previewWithPath(const QString& path)
{
    return pictureOf(path, Scale::within(kPreviewSide), Scale::within(kPreviewSide));
}

void thumbnailWithPath(const QString& path, std::function<void(QImage)> completion)
{
    // The path is copied and the completion moved into the task, because the caller's arguments
    // may be gone when it runs. Whatever the completion itself refers to must live until then.
    dispatch::background([path, completion = std::move(completion)] { completion(thumbnailWithPath(path)); });
}

void previewWithPath(const QString& path, std::function<void(QImage)> completion)
{
    dispatch::background([path, completion = std::move(completion)] { completion(previewWithPath(path)); });
}

QImage redThumbnailWithPath(const QString& path)
{
    std::optional<DXR3DClip> clip = DXR3DClip::clipWithFile(path);
    // The division rounds down: 95 frames give frame 9, and fewer than ten give frame 0.
    return clip ? clip->frameImageAtFrameNumber(clip->videoFrameCount() / 10, DXR3DClip::ImageMode::Eighth) : QImage();
}

QImage videoImageWithURL(const QString& path)
{
    return media::readFrame(path, 0);
}

Result<> saveJPEGWithPath(const QImage& image, const QString& path, files::Durability durability)
{
    return media::writeImage(image, path, media::ImageFormat::Jpeg, durability);
}

namespace {

bool writeThumbImage(const QString& sourcePath, const QString& imagePath, float seconds, files::Durability durability)
{
    // `a` is the source's width divided by its height, and -2 keeps that ratio with an even
    // number. A 1920 x 1080 movie becomes 300 x 168; one of exactly 4:3 takes the other branch and
    // becomes 400 x 300.
    const QString filter =
        formatText("scale='if(gt(a,4/3),%ld,-2)':'if(gt(a,4/3),-2,%ld)'", kThumbnailSide, kThumbnailSide);
    return writeStill(sourcePath, imagePath, seconds, filter, durability);
}

bool writeThumbnail(const QString& sourcePath, const QString& imagePath, files::Durability durability,
                    media::Demuxer* file = nullptr)
{
    constexpr float kStillSeconds = 10;
    QImage image = DXR3DClip::isClipPath(sourcePath) ? redThumbnailWithPath(sourcePath) : QImage();
    if (image.isNull())
        image = pictureOf(sourcePath, Scale::within(kThumbnailSide), Scale::shorterSide(kThumbnailSide), file);
    // A picture in hand ends the search: if saving it fails, `ffmpeg` isn't tried.
    if (!image.isNull())
        return saveJPEGWithPath(image, imagePath, durability).ok();
    // The second run, at the start, serves movies shorter than ten seconds, for which the first
    // finds no frame.
    return filetypes::typeOfPath(sourcePath) == MediaType::Video &&
           (writeThumbImage(sourcePath, imagePath, kStillSeconds, durability) ||
            writeThumbImage(sourcePath, imagePath, 0, durability));
}

} // namespace

bool extractThumbnail(const QString& sourcePath, const QString& imagePath)
{
    return writeThumbnail(sourcePath, imagePath, files::Durability::Flushed);
}

bool extractThumbnailUnflushed(const QString& sourcePath, const QString& imagePath)
{
    return writeThumbnail(sourcePath, imagePath, files::Durability::FlushedByCaller);
}

bool extractThumbnailUnflushed(const QString& sourcePath, const QString& imagePath, media::Demuxer& file)
{
    return writeThumbnail(sourcePath, imagePath, files::Durability::FlushedByCaller, &file);
}

bool extractPreviewImage(const QString& sourcePath, const QString& imagePath)
{
    // There is no RED or `ffmpeg` step here; a null preview makes the save fail, which gives
    // false.
    return saveJPEGWithPath(previewWithPath(sourcePath), imagePath).ok();
}

QString ffMpegPath()
{
    return media::ffmpegProgram();
}

bool ffMpegWriteThumbImageWithFrom(const QString& sourcePath, const QString& imagePath, float seconds)
{
    return writeThumbImage(sourcePath, imagePath, seconds, files::Durability::Flushed);
}

bool ffMpegWriteStillImage(const QString& sourcePath, const QString& imagePath, double seconds)
{
    // "null" is the filter of `ffmpeg` that passes frames through unchanged, which keeps the full
    // size.
    return writeStill(sourcePath, imagePath, seconds, "null", files::Durability::Flushed);
}

} // namespace thumbnails

/*
 * Reads what a device's file tells about itself, along with its thumbnail, and words those facts
 * for display. A file with a local path is read in place; for others the head is fetched into a
 * temporary file, so that the same path-based readers serve both. Video and audio go through the
 * media probe, everything else through the metadata reader and the still probe. What can't be read
 * stays zero or empty, and the text methods turn that into an empty string.
 */
#include "app/import/devices/DeviceFacts.h"

#include "app/import/views/FileGrid.h"
#include "metadata-kit/SidecarMetaKit.h"
#include "platform/Folders.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "platform/Values.h"
#include "platform/media/Pictures.h"
#include "platform/media/Probe.h"

namespace {

/// From here on, a fraction would round too coarsely.
constexpr double kLongExposure = 0.6;

/// A number, or a fraction such as "28/10".
double numberOf(const QVariant& value)
{
    // "28/10" gives 2.8, and "50" is divided by the default of 1. A missing value, text that is no
    // number and a zero divisor all give 0, which means unknown.
    const QStringList parts = value.toString().split(u'/');
    const double divisor = parts.value(1, "1").toDouble();
    return divisor == 0 ? 0 : parts.first().toDouble() / divisor;
}

DeviceFacts factsAt(const QString& path, MediaType type)
{
    DeviceFacts facts;
    if (type == MediaType::Video || type == MediaType::Audio) {
        const media::Facts probed = media::probe(path).valueOr({});
        facts.duration = probed.duration;
        facts.pixelSize = probed.video ? probed.video->displaySize : QSize();
        return facts;
    }

    const QVariantMap meta = SidecarMetaKit::metaWithMediaPath(path).value_or(QVariantMap());
    const QVariantMap exif = meta.value("exif").toMap();
    const QVariant iso = exif.value("ISOSpeedRatings");
    // The size noted in the metadata is only the fallback for a picture that can't be probed.
    const QSize recordedSize(exif.value("PixelXDimension").toInt(), exif.value("PixelYDimension").toInt());
    facts.pixelSize = media::probeStill(path).value_or(media::StillFacts{.size = recordedSize}).size;
    facts.exposureTime = numberOf(exif.value("ExposureTime"));
    facts.aperture = numberOf(exif.value("FNumber"));
    facts.focalLength = numberOf(exif.value("FocalLength"));
    facts.focalLengthIn35mm = numberOf(exif.value("FocalLengthIn35mmFilm"));
    facts.model = values::atPath(meta, u"tiff.Model").toString();
    // The rating may be a list, of which the first entry is taken; an empty list gives an empty
    // text.
    facts.iso = (values::isList(iso) ? iso.toList().value(0) : iso).toString();
    facts.lensModel = exif.value("LensModel").toString();
    facts.dateTaken = exif.value("DateTimeOriginal").toString().replace(u'T', u' ');
    return facts;
}

} // namespace

DeviceFacts DeviceFacts::of(const devices::DevicePtr& device, const devices::File& file)
{
    // Taken from the device's name for the file, because the temporary copy below doesn't carry
    // its extension.
    const MediaType type = filetypes::typeOfPath(file.name);
    if (const QString path = device->localPath(file); !path.isEmpty())
        return factsAt(path, type);
    // The head is flushed before it is read, since the readers open it by its path and would miss
    // buffered bytes. The file is deleted when this function returns.
    QTemporaryFile head(paths::join(folders::temporary(), "head"));
    return head.open() && head.write(device->head(file)) > 0 && head.flush() ? factsAt(head.fileName(), type)
                                                                             : DeviceFacts();
}

QString DeviceFacts::pixelSizeText() const
{
    return pixelSize.isEmpty() ? QString() : formatText("%@ x %@", pixelSize.width(), pixelSize.height());
}

QString DeviceFacts::durationText() const
{
    const auto seconds = static_cast<qint64>(duration);
    // 3725.9 seconds are cut to 3725 and read "01:02:05". Half a second reads "00:00:00", while an
    // unknown duration reads as nothing.
    return duration > 0 ? formatText("%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60) : QString();
}

QString DeviceFacts::shutterText() const
{
    if (exposureTime <= 0)
        return {};
    // 0.004 gives "1/250" and 0.5 gives "1/2", while 1.5 gives "1.5 s". The check above also keeps
    // zero out of the division.
    return exposureTime < kLongExposure ? formatText("1/%.0f", 1 / exposureTime)
                                        : QString(QString::number(exposureTime, 'g', 4) + " s");
}

QImage thumbnailOf(const devices::DevicePtr& device, const devices::File& file)
{
    const QString path = device->localPath(file);
    return path.isEmpty() ? QImage::fromData(device->preview(file)) : thumbnailOfFile(path);
}

QString iconNameOf(const devices::Device& device)
{
    return device.kind() == devices::Device::Kind::Card ? "sd-card" : "camera";
}

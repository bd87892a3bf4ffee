/*
 * Reads still pictures through five libraries, each wrapped as a pair of functions: one gives the
 * format and size, the other the picture. A StillReader holds the pair as plain function pointers,
 * so that callers can use the readers alike. Each call opens the path afresh; a file that a reader
 * can't read gives nullopt or a null image. The scale is a request, which some readers use to
 * decode less and others leave aside. Settings of Qt and libheif that hold for the whole process
 * are made once, and PDF pages are handled one call at a time.
 */
#include "platform/media/StillReader.h"

#include "platform/Files.h"
#include "platform/NativePath.h"
#include "platform/media/Demuxer.h"

#include <QFile>
#include <QImageReader>
#include <QTransform>

#include <libheif/heif.h>
#include <libraw/libraw.h>
#include <poppler-qt6.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <mutex>

namespace media {
namespace {

namespace common {

/// Qt's other readers either guess wildly at content or, for SVG, need a windowing application.
QByteArray formatOf(QFile& file, const QString& path)
{
    static const QByteArrayList trusted{"jpeg", "png", "gif", "bmp", "tiff", "webp", "icns"};
    const QByteArray format = files::openForReading(file, path) ? QImageReader::imageFormat(&file) : QByteArray();
    // The caller owns the file because its QImageReader goes on reading from it, and gets it open
    // and rewound. An empty answer also covers a file that can't be opened.
    return trusted.contains(format) && file.seek(0) ? format : QByteArray();
}

std::optional<StillFacts> probe(const QString& path)
{
    QFile file;
    const QByteArray format = formatOf(file, path);
    const QSize size = format.isEmpty() ? QSize() : QImageReader(&file, format).size();
    if (size.isEmpty())
        return std::nullopt;
    return StillFacts{QString::fromLatin1(format.toUpper()), size};
}

QImage read(const QString& path, Scale scale)
{
    constexpr int kMostMegabytes = 2048; // Qt's own limit refuses a 100-megapixel scan.
    static std::once_flag raised;
    // The limit belongs to the whole process; the flag lets concurrent first reads set it once,
    // before either decodes.
    std::call_once(raised, [] { QImageReader::setAllocationLimit(kMostMegabytes); });

    QFile file;
    const QByteArray format = formatOf(file, path);
    if (format.isEmpty())
        return {};
    QImageReader reader(&file, format);
    reader.setAutoTransform(true);
    // The size is the stored one, and the turn from Exif follows it: 640x480 within 160 decodes at
    // 160x120 and comes out as 120x160 after a quarter turn.
    if (const QSize size = reader.size(); format == "jpeg" && !size.isEmpty())
        reader.setScaledSize(scale.appliedTo(size)); // JPEG decodes at a fraction of its size much faster.
    return reader.read();
}

} // namespace common

namespace heif {

using Handle = std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)>;

/// The handle keeps what it needs of its context alive.
Handle primaryImage(const QString& path)
{
    static std::once_flag started;
    std::call_once(started, [] { heif_init(nullptr); });

    const std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(), heif_context_free);
    heif_image_handle* handle = nullptr;
    if (heif_context_read_from_file(context.get(), NativePath(path), nullptr).code == heif_error_Ok)
        heif_context_get_primary_image_handle(context.get(), &handle);
    // A failed read leaves a null handle, for which the deleter isn't called.
    return {handle, heif_image_handle_release};
}

std::optional<StillFacts> probe(const QString& path)
{
    const Handle handle = primaryImage(path);
    if (!handle)
        return std::nullopt;
    return StillFacts{"HEIF", {heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get())}};
}

QImage read(const QString& path, Scale)
{
    const Handle handle = primaryImage(path);
    if (!handle)
        return {};
    heif_image* decoded = nullptr;
    // A failed decode leaves the pointer null, which the check below catches.
    heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr);
    const std::unique_ptr<heif_image, decltype(&heif_image_release)> image(decoded, heif_image_release);
    if (!image)
        return {};
    constexpr heif_channel channel = heif_channel_interleaved;
    int stride = 0;
    const uint8_t* pixels = heif_image_get_plane_readonly(decoded, channel, &stride);
    // The QImage only borrows the decoder's memory, which is freed on return, so copy() must take
    // the pixels first. The stride is passed because rows may be padded.
    return QImage(pixels, heif_image_get_width(decoded, channel), heif_image_get_height(decoded, channel), stride,
                  QImage::Format_RGBA8888)
        .copy();
}

} // namespace heif

namespace raw {

std::unique_ptr<LibRaw> open(const QString& path)
{
    auto file = std::make_unique<LibRaw>(LIBRAW_OPIONS_NO_MEMERR_CALLBACK | LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
    return file->open_file(NativePath(path)) == LIBRAW_SUCCESS ? std::move(file) : nullptr;
}

// The size before any turn. read() compares only longer sides, which a quarter turn doesn't
// change.
QSize sizeOf(const LibRaw& file)
{
    return {file.imgdata.sizes.width, file.imgdata.sizes.height};
}

std::optional<StillFacts> probe(const QString& path)
{
    const auto file = open(path);
    if (!file)
        return std::nullopt;
    return StillFacts{"RAW", sizeOf(*file)};
}

/// The JPEG that the camera stored beside the sensor's data.
QImage embeddedPreview(LibRaw& file)
{
    const libraw_thumbnail_t& preview = file.imgdata.thumbnail;
    // unpack_thumb() fills the struct that the reference names, so it has to run before the format
    // is tested.
    if (file.unpack_thumb() != LIBRAW_SUCCESS || preview.tformat != LIBRAW_THUMBNAIL_JPEG)
        return {};
    // A flip missing from the table gives 0 degrees, so the preview stays as it is.
    static const QHash<int, int> degreesByFlip{{3, 180}, {5, 270}, {6, 90}};
    return QImage::fromData(QByteArrayView(preview.thumb, preview.tlength), "jpeg")
        .transformed(QTransform().rotate(degreesByFlip.value(file.imgdata.sizes.flip)));
}

QImage developed(LibRaw& file, bool halfSize)
{
    file.imgdata.params.use_camera_wb = 1;
    // Makes one pixel of each 2x2 block of the sensor, which is quicker and halves both sides.
    // Like the white balance, it must be set before dcraw_process().
    file.imgdata.params.half_size = halfSize;
    if (file.unpack() != LIBRAW_SUCCESS || file.dcraw_process() != LIBRAW_SUCCESS)
        return {};
    int width = 0, height = 0, colors = 0, bits = 0;
    file.get_mem_image_format(&width, &height, &colors, &bits);
    QImage image(width, height, colors == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (image.isNull() || bits != 8 || (colors != 1 && colors != 3))
        return {};
    // A QImage pads its rows to 4 bytes: 101 RGB pixels take 303 bytes but 304 in the image, so
    // the real row length is passed.
    return file.copy_mem_image(image.bits(), int(image.bytesPerLine()), 0) == LIBRAW_SUCCESS ? image : QImage();
}

QImage read(const QString& path, Scale scale)
{
    const auto file = open(path);
    if (!file)
        return {};
    const auto longerSide = [](QSize size) { return std::max(size.width(), size.height()); };
    const int wanted = longerSide(scale.appliedTo(sizeOf(*file)));
    const QImage preview = embeddedPreview(*file);
    // For a sensor of 6000x4000 and a wanted side of 1500, a preview of 1620 is returned as it is.
    // With a preview of 160, development at half size is enough, as 1500 * 2 is within 6000; a
    // wanted side of 4000 needs the full size. A preview that is too small still serves when
    // development fails.
    if (longerSide(preview.size()) >= wanted)
        return preview;
    const QImage image = developed(*file, wanted * 2 <= longerSide(sizeOf(*file)));
    return image.isNull() ? preview : image;
}

} // namespace raw

namespace pdf {

/// Calls `use` with the first page, if there is one. Poppler's fonts and colour profiles are shared, hence the lock.
void withFirstPage(const QString& path, const std::function<void(Poppler::Page&, int pageCount)>& use)
{
    static std::mutex mutex;
    // Held while `use` runs, so `use` must not come back here: the mutex isn't recursive. The page
    // dies on return and must not be kept.
    const std::scoped_lock lock(mutex);
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked() || document->numPages() < 1)
        return;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    // An empty page is refused here, which lets read() divide by the page's width.
    if (const std::unique_ptr<Poppler::Page> page = document->page(0); page && !page->pageSize().isEmpty())
        use(*page, document->numPages());
}

std::optional<StillFacts> probe(const QString& path)
{
    std::optional<StillFacts> facts;
    withFirstPage(path, [&](Poppler::Page& page, int count) { facts = StillFacts{"PDF", page.pageSize(), count}; });
    return facts;
}

QImage read(const QString& path, Scale scale)
{
    constexpr double kPointsPerInch = 72;
    constexpr int kFullSide = 3000; // A page has no size in pixels of its own.
    QImage image;
    withFirstPage(path, [&](Poppler::Page& page, int) {
        // A page of 100x200 points becomes 1500x3000, then 150x300 within 300; the resolution is
        // 72 * 150 / 100 = 108 dots an inch.
        const QSize size = scale.appliedTo(page.pageSize().scaled(kFullSide, kFullSide, Qt::KeepAspectRatio));
        const double resolution = kPointsPerInch * size.width() / page.pageSizeF().width();
        image = page.renderToImage(resolution, resolution, 0, 0, size.width(), size.height());
    });
    return image;
}

} // namespace pdf

namespace film {

std::optional<StillFacts> probe(const QString& path)
{
    Result<Demuxer> file = Demuxer::open(path);
    // Each step needs the one before: only an opened still is analysed, and only an analysed file
    // is asked for its stream.
    const AVStream* stream = file && file->isStill() && file->analyse() ? file->videoStream() : nullptr;
    if (!stream || stream->codecpar->width <= 0)
        return std::nullopt;
    const AVCodecParameters& codec = *stream->codecpar;
    return StillFacts{QString::fromLatin1(avcodec_get_name(codec.codec_id)).toUpper(), {codec.width, codec.height}};
}

QImage read(const QString& path, Scale scale)
{
    const Result<Demuxer> file = Demuxer::open(path);
    // readFrame() takes the path, so this Demuxer serves only to turn movies away.
    return file && file->isStill() ? readFrame(path, 0, scale) : QImage();
}

} // namespace film
} // namespace

// A const at namespace level is private to its source file unless declared extern first, as
// StillReader.h does for these five.
const StillReader kCommonReader{common::probe, common::read};
const StillReader kHeifReader{heif::probe, heif::read};
const StillReader kRawReader{raw::probe, raw::read};
const StillReader kPdfReader{pdf::probe, pdf::read};
const StillReader kFilmReader{film::probe, film::read};

} // namespace media

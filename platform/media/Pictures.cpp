#include "platform/media/Pictures.h"

#include "platform/Files.h"
#include "platform/media/Probe.h"
#include "platform/media/StillReader.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QPainter>

#include <cstring>
#include <span>

#include <unistd.h>

namespace media {
namespace {

constexpr int kJpegQuality = 85;

/// Enough of a file's first bytes to tell its format.
constexpr qint64 kHeadSize = 16;

/// Opens a regular file, never a pipe or a device, and reads its first bytes. Null when it can't be read.
std::optional<QByteArray> openWithHead(QFile& file, const QString& path)
{
    if (!files::isFile(path) || !files::openForReading(file, path))
        return std::nullopt;
    // Read past the file's buffer, which would fill itself with 16 KB for these few bytes.
    QByteArray head(kHeadSize, Qt::Uninitialized);
    head.truncate(std::max<qint64>(0, ::pread(file.handle(), head.data(), kHeadSize, 0)));
    return head;
}

/// The readers worth trying, best first, going by the file's first bytes.
QList<StillReader> readersFor(const QByteArray& head)
{
    if (head.startsWith("%PDF"))
        return {kPdfReader};
    if (head.mid(4, 4) == "ftyp") {
        const QByteArray brand = head.mid(8, 4);
        if (brand == "crx ")
            return {kRawReader};
        if (QByteArrayList{"heic", "heix", "hevc", "mif1", "msf1", "avif", "avis"}.contains(brand))
            return {kHeifReader, kFilmReader};
        return {};
    }
    // Most raw files are TIFFs, in which an ordinary reader finds only a tiny preview.
    const auto startsWith = [&](QByteArrayView magic) { return head.startsWith(magic); };
    if (std::ranges::any_of(std::array<QByteArrayView, 5>{"II", "MM", "FUJIFILM", "FOVb", {"\0MRM", 4}}, startsWith))
        return {kRawReader, kCommonReader, kFilmReader};
    return {kCommonReader, kFilmReader};
}

using Bytes = std::span<const uchar>;

quint32 bigEndian(Bytes bytes, size_t at, size_t count)
{
    quint32 value = 0;
    for (size_t index = 0; index < count; ++index)
        value = value << 8 | bytes[at + index];
    return value;
}

/// Walks the segments to the end-of-image marker, through the coded data after each start of a scan. Only running
/// out of bytes on the way counts: an odd structure is left to the decoders.
bool isJpegCutShort(Bytes bytes)
{
    constexpr uchar kMarker = 0xFF, kEnd = 0xD9, kScan = 0xDA, kFirstRestart = 0xD0, kLastRestart = 0xD7;
    constexpr uchar kTemporary = 0x01, kStuffing = 0x00;
    size_t at = 2;
    while (at + 2 <= bytes.size()) {
        if (bytes[at] != kMarker)
            return false;
        const uchar marker = bytes[at + 1];
        at += 2;
        if (marker == kMarker) { // fill bytes before a marker
            --at;
            continue;
        }
        if (marker == kEnd)
            return false;
        if (marker == kTemporary || (marker >= kFirstRestart && marker <= kLastRestart))
            continue;
        if (at + 2 > bytes.size())
            return true;
        at += bigEndian(bytes, at, 2);
        if (marker != kScan)
            continue;
        for (; at + 1 < bytes.size(); ++at) {
            const uchar next = bytes[at + 1];
            if (bytes[at] == kMarker && next != kStuffing && next != kMarker &&
                (next < kFirstRestart || next > kLastRestart))
                break;
        }
    }
    return true;
}

/// Walks the chunks to the last one.
bool isPngCutShort(Bytes bytes)
{
    constexpr size_t kSignature = 8, kChunkFrame = 12;
    for (size_t at = kSignature; at + kChunkFrame <= bytes.size();) {
        const size_t length = bigEndian(bytes, at, 4);
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0)
            return false;
        at += kChunkFrame + length;
    }
    return true;
}

/// The container says how long it is.
bool isWebPCutShort(Bytes bytes)
{
    constexpr size_t kHeader = 8;
    const quint32 length = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | quint32(bytes[7]) << 24;
    return bytes.size() < kHeader + length;
}

/// For an open file whose first bytes are `head`. Only a JPEG, PNG or WebP file is mapped to be walked: a movie's or
/// a song's look costs no mapping, whose setting up and tearing down hold up the process's other threads.
bool isCutShort(QFile& file, QByteArrayView head)
{
    if (head.size() < kHeadSize)
        return false;
    bool (*walk)(Bytes) = nullptr;
    if (head.startsWith("\xFF\xD8\xFF"))
        walk = isJpegCutShort;
    else if (head.startsWith("\x89PNG\r\n\x1A\n"))
        walk = isPngCutShort;
    else if (head.startsWith("RIFF") && head.sliced(8, 4) == "WEBP")
        walk = isWebPCutShort;
    if (!walk)
        return false;
    const qint64 size = file.size();
    const uchar* mapped = file.map(0, size);
    return mapped && walk(Bytes(mapped, static_cast<size_t>(size)));
}

QImage onWhite(const QImage& image)
{
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter(&flat).drawImage(flat.rect(), image);
    return flat;
}

} // namespace

QSize Scale::appliedTo(QSize size) const
{
    if (m_rule == Rule::Full || size.isEmpty())
        return size;
    const auto [shorter, longer] = std::minmax({size.width(), size.height()});
    double factor = m_rule == Rule::Within ? std::min(1.0, double(m_length) / longer) : double(m_length) / shorter;

    // A sliver of a picture must not be blown up without bounds.
    constexpr double kMostElongation = 16;
    factor = std::min(factor, m_length * kMostElongation / longer);
    return (size * factor).expandedTo({1, 1});
}

QImage Scale::appliedTo(const QImage& image) const
{
    const QSize size = appliedTo(image.size());
    return size == image.size() ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool isCutShort(const QString& path)
{
    QFile file;
    const std::optional<QByteArray> head = openWithHead(file, path);
    return head && isCutShort(file, *head);
}

std::optional<StillFacts> probeStill(const QString& path)
{
    QFile file;
    const std::optional<QByteArray> head = openWithHead(file, path);
    const QList<StillReader> readers = head ? readersFor(*head) : QList<StillReader>();
    // Most files looked at are movies, which no reader takes: they are told by their first bytes alone, in the one
    // look at the file. The header of a file cut short is whole, but its picture would come out grey or half there.
    if (readers.isEmpty() || isCutShort(file, *head))
        return std::nullopt;
    file.close();
    for (const StillReader& reader : readers) {
        if (std::optional<StillFacts> facts = reader.probe(path))
            return facts;
    }
    return std::nullopt;
}

QImage readStill(const QString& path, Scale scale)
{
    QFile file;
    const std::optional<QByteArray> head = openWithHead(file, path);
    file.close();
    for (const StillReader& reader : head ? readersFor(*head) : QList<StillReader>()) {
        QImage image = scale.appliedTo(reader.read(path, scale));
        if (image.isNull())
            continue;
        if (image.colorSpace().isValid())
            image.convertToColorSpace(QColorSpace::SRgb);
        return image;
    }
    return {};
}

Result<> writeImage(const QImage& image, const QString& path, ImageFormat format, files::Durability durability)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const bool encoded = format == ImageFormat::Jpeg
                             ? (image.hasAlphaChannel() ? onWhite(image) : image).save(&buffer, "jpeg", kJpegQuality)
                             : image.save(&buffer, format == ImageFormat::Png ? "png" : "tiff");
    if (!encoded)
        return Error{kErrorDomain, EINVAL, QStringLiteral("There is no picture to write to %1").arg(path)};
    return files::write(path, buffer.data(), files::Access::Default, durability);
}

} // namespace media

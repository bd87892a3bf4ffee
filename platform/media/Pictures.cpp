#include "platform/media/Pictures.h"

#include "platform/Files.h"
#include "platform/media/Probe.h"
#include "platform/media/StillReader.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QPainter>

namespace media {
namespace {

constexpr int kJpegQuality = 85;

/// The readers worth trying, best first, going by the file's first bytes.
QList<StillReader> readersFor(const QString& path)
{
    QFile file;
    if (!files::isFile(path) || !files::openForReading(file, path))
        return {};
    const QByteArray head = file.read(16);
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

std::optional<StillFacts> probeStill(const QString& path)
{
    for (const StillReader& reader : readersFor(path)) {
        if (std::optional<StillFacts> facts = reader.probe(path))
            return facts;
    }
    return std::nullopt;
}

QImage readStill(const QString& path, Scale scale)
{
    for (const StillReader& reader : readersFor(path)) {
        QImage image = scale.appliedTo(reader.read(path, scale));
        if (image.isNull())
            continue;
        if (image.colorSpace().isValid())
            image.convertToColorSpace(QColorSpace::SRgb);
        return image;
    }
    return {};
}

Result<> writeImage(const QImage& image, const QString& path, ImageFormat format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const bool encoded = format == ImageFormat::Jpeg
                             ? (image.hasAlphaChannel() ? onWhite(image) : image).save(&buffer, "jpeg", kJpegQuality)
                             : image.save(&buffer, format == ImageFormat::Png ? "png" : "tiff");
    if (!encoded)
        return Error{kErrorDomain, EINVAL, QStringLiteral("There is no picture to write to %1").arg(path)};
    return files::write(path, buffer.data());
}

} // namespace media

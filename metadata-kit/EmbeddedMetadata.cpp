#include "metadata-kit/EmbeddedMetadata.h"

#include "metadata-kit/XmpPacket.h"
#include "platform/Files.h"
#include "platform/NativePath.h"
#include "platform/Values.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <exiv2/exiv2.hpp>

#include <mutex>

namespace {

QVariant valueOf(const Exiv2::Xmpdatum& datum)
{
    const auto item = [&](long index) { return QString::fromStdString(datum.toString(index)).trimmed(); };
    if (datum.typeId() != Exiv2::xmpBag && datum.typeId() != Exiv2::xmpSeq)
        return item(0);
    QVariantList items;
    for (long index = 0; index < datum.count(); ++index)
        items.append(item(index));
    return items;
}

/// "Xmp.exif.Flash/exif:Fired" gives "exif.Flash.Fired".
QString keyPathOf(const Exiv2::Xmpdatum& datum)
{
    static const QRegularExpression memberPrefix(QStringLiteral("/\\w+:"));
    return QString::fromStdString(datum.key()).section('.', 1).replace(memberPrefix, ".");
}

/// Exif and IPTC, translated to XMP's names.
QVariantMap olderMetadata(const Exiv2::Image& image)
{
    Exiv2::XmpData translated;
    Exiv2::copyExifToXmp(image.exifData(), translated);
    Exiv2::copyIptcToXmp(image.iptcData(), translated);
    QVariantMap meta;
    for (const Exiv2::Xmpdatum& datum : translated)
        values::setAtPath(meta, keyPathOf(datum), valueOf(datum));

    // The translation leaves out the lens, and files the moment of the shot under another namespace.
    const auto exifText = [&](const char* key) {
        const auto found = image.exifData().findKey(Exiv2::ExifKey(key));
        return found == image.exifData().end() ? QString() : QString::fromStdString(found->toString()).trimmed();
    };
    if (const QString lens = exifText("Exif.Photo.LensModel"); !lens.isEmpty())
        values::setAtPath(meta, u"exif.LensModel", lens);
    if (const QString taken = exifText("Exif.Photo.DateTimeOriginal"); taken.size() == 19)
        values::setAtPath(meta, u"exif.DateTimeOriginal",
                          QString(taken.left(10).replace(':', '-') + 'T' + taken.mid(11)));
    return meta;
}

void overlay(QVariantMap& meta, const QVariantMap& newer)
{
    for (const auto& [tag, properties] : newer.asKeyValueRange()) {
        QVariantMap merged = meta.value(tag).toMap();
        merged.insert(properties.toMap());
        meta.insert(tag, merged);
    }
}

} // namespace

QVariantMap readEmbeddedMetadata(const QString& path)
{
    if (!files::isFile(path))
        return {};

    // Exiv2 keeps its XMP parser and its table of namespaces in unguarded globals.
    static std::mutex mutex;
    const std::scoped_lock lock(mutex);
    [[maybe_unused]] static const bool started = [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        return Exiv2::enableBMFF();
    }();

    try {
        // An absolute path is never taken for an address.
        const auto image =
            Exiv2::ImageFactory::open(NativePath(QFileInfo(path).absoluteFilePath()).bytes().toStdString());
        image->readMetadata();
        QVariantMap meta = olderMetadata(*image);
        overlay(meta, xmp::parse(QByteArray(image->xmpPacket().c_str())).value_or(QVariantMap()));
        return meta;
    } catch (const std::exception&) {
        return {}; // This is how Exiv2 says that it does not know the format, or that the file is damaged.
    }
}

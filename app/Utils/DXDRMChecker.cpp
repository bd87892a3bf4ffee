#include "app/Utils/DXDRMChecker.h"

#include "platform/Files.h"
#include "platform/Paths.h"
#include "service-links/file-types/FileTypes.h"

namespace {

constexpr qint64 kHeaderSize = 8;

/// Follows the boxes of a QuickTime or MPEG-4 file down to its tracks' formats, and looks for an encrypted one.
bool holdsEncryptedTrack(QFile& file, qint64 start, qint64 end, qsizetype depth = 0)
{
    static const QByteArrayList route{"moov", "trak", "mdia", "minf", "stbl", "stsd"};
    static const QByteArrayList encrypted{"drms", "drmi", "aavd", "enca", "encv"};

    while (end - start >= kHeaderSize && file.seek(start)) {
        const QByteArray header = file.read(kHeaderSize + 8).leftJustified(kHeaderSize + 8, '\0');
        const QByteArray type = header.mid(4, 4);
        qint64 size = qFromBigEndian<quint32>(header.constData());
        qint64 content = start + kHeaderSize;
        if (size == 1) {
            size = qFromBigEndian<qint64>(header.constData() + kHeaderSize);
            content += 8;
        }
        if (size < kHeaderSize || size > end - start)
            return false;
        if (depth == route.size() && encrypted.contains(type))
            return true;
        if (type == "stsd")
            content += 8; // its version, and the number of its entries
        if (type == route.value(depth) && holdsEncryptedTrack(file, content, start + size, depth + 1))
            return true;
        start += size;
    }
    return false;
}

} // namespace

bool DXDRMChecker::isDRMContent(const QString& path)
{
    const QString extension = paths::extension(path).toLower();
    if (extension == "vob")
        return true;
    const MediaType type = filetypes::typeOfExtension(extension);
    if (type != MediaType::Video && type != MediaType::Audio)
        return false;
    if (extension == "m4p")
        return true;
    QFile file(path);
    return files::isFile(path) && file.open(QIODevice::ReadOnly) && holdsEncryptedTrack(file, 0, file.size());
}

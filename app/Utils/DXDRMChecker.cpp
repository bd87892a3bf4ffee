#include "app/Utils/DXDRMChecker.h"

#include "platform/Files.h"
#include "platform/Paths.h"
#include "service-links/file-types/FileTypes.h"

namespace {

constexpr qint64 kHeaderSize = 8;

/// The movie box of a long clip is a few megabytes; one larger than this is read box by box.
constexpr qint64 kMostMovieBytes = 64 * 1024 * 1024;

/// The bytes of a file, read where they lie, or from the one box that was read whole: the boxes below a movie are small
/// and close together, and a read for each of their headers cost several times the opening of the file.
class Bytes {
public:
    explicit Bytes(QFile& file) : m_file(file) {}

    /// At most `size` bytes from `start`.
    QByteArray read(qint64 start, qint64 size)
    {
        if (start >= m_wholeStart && start - m_wholeStart < m_whole.size())
            return m_whole.mid(start - m_wholeStart, size);
        return m_file.seek(start) ? m_file.read(size) : QByteArray();
    }

    /// Keeps the bytes of a box, so that what lies inside it is read from memory.
    void readWhole(qint64 start, qint64 size)
    {
        if (size > kMostMovieBytes || !m_file.seek(start))
            return;
        m_whole = m_file.read(size);
        m_wholeStart = start;
    }

private:
    QFile& m_file;
    QByteArray m_whole;
    qint64 m_wholeStart = 0;
};

/// Follows the boxes of a QuickTime or MPEG-4 file down to its tracks' formats, and looks for an encrypted one.
bool holdsEncryptedTrack(Bytes& bytes, qint64 start, qint64 end, qsizetype depth = 0)
{
    static const QByteArrayList route{"moov", "trak", "mdia", "minf", "stbl", "stsd"};
    static const QByteArrayList encrypted{"drms", "drmi", "aavd", "enca", "encv"};

    while (end - start >= kHeaderSize) {
        const QByteArray header = bytes.read(start, kHeaderSize + 8).leftJustified(kHeaderSize + 8, '\0');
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
        if (depth == 0 && type == route.first())
            bytes.readWhole(start, size);
        if (type == route.value(depth) && holdsEncryptedTrack(bytes, content, start + size, depth + 1))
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
    // Unbuffered: the few boxes before the movie lie far apart, where a buffer would read 16 KB at each of them.
    QFile file(path);
    if (!files::isFile(path) || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    Bytes bytes(file);
    return holdsEncryptedTrack(bytes, 0, file.size());
}

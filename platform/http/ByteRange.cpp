/*
 * Parses a single byte range and clips it to the file's size.
 */
#include "platform/http/ByteRange.h"

#include <QRegularExpression>

namespace http {

ByteRange ByteRange::resolve(const QString& header, qint64 fileSize)
{
    // Eighteen digits at most fit a qint64, even after the + 1 below.
    static const QRegularExpression form(R"(^\s*bytes=\s*(\d{0,18})-(\d{0,18})\s*$)");
    const QRegularExpressionMatch match = form.match(header);
    const QString from = match.captured(1);
    const QString to = match.captured(2);
    // A failed match leaves both empty.
    if ((from.isEmpty() && to.isEmpty()) || (!from.isEmpty() && !to.isEmpty() && to.toLongLong() < from.toLongLong()))
        return {Kind::Whole, 0, fileSize};

    const bool isSuffix = from.isEmpty();
    // Of 1000 bytes, "bytes=-200" gives offset 800 and length 200, "bytes=900-1999" gives 900 and
    // 100.
    const qint64 first = isSuffix ? std::max<qint64>(0, fileSize - to.toLongLong()) : from.toLongLong();
    const qint64 end = isSuffix || to.isEmpty() ? fileSize : std::min(fileSize, to.toLongLong() + 1);
    if (first >= fileSize)
        return {Kind::Unsatisfiable, 0, 0};
    return {Kind::Partial, first, end - first};
}

} // namespace http

/*
 * Percent-encodes the characters that would break a quoted file name, and decodes them again.
 */
#include "platform/http/FormFileName.h"

#include <QRegularExpression>

namespace http {

QString encodeFormFileName(const QString& name)
{
    static const QRegularExpression lookAlike("%(?=22|0D|0A|25)");
    return QString(name).replace(lookAlike, "%25").replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
}

QString decodeFormFileName(const QString& encoded)
{
    // "%25" goes last, so "%2522" gives "%22" and not a quote mark.
    return QString(encoded).replace("%22", "\"").replace("%0D", "\r").replace("%0A", "\n").replace("%25", "%");
}

} // namespace http

/*
 * Turns counts and byte sizes into text for display. Negative sizes read as unknown in both size
 * functions, which otherwise differ in giving a rounded or an exact figure.
 */
#include "controls/Figures.h"

#include "platform/Texts.h"

QString decimalString(qint64 number)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::DefaultNumberOptions); // the C locale would leave the grouping out
    return locale.toString(number);
}

QString fileSizeString(qint64 bytes)
{
    if (bytes < 0)
        return LocalizedString("controls.filesize.unknown");
    if (bytes < 1000)
        return QString::number(bytes) + (bytes == 1 ? " byte" : " bytes");
    static constexpr std::array units{" KB", " MB", " GB", " TB"};
    size_t unit = 0;
    qint64 divisor = 1000;
    // 1,500,000 bytes move the divisor once, to 1,000,000, and give "1.50 MB". The bound on `unit`
    // keeps anything larger in TB.
    for (; unit + 1 < units.size() && bytes / divisor >= 1000; ++unit)
        divisor *= 1000;
    const double quotient = double(bytes) / double(divisor);
    return QLocale().toString(quotient, 'f', quotient <= 9.995 ? 2 : 1) + units[unit];
}

QString fileSizeBytesString(qint64 bytes)
{
    if (bytes < 0)
        return LocalizedString("controls.filesize.unknown");
    return decimalString(bytes) + (bytes == 1 ? " byte" : " bytes");
}

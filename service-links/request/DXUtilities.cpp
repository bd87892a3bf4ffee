/*
 * Offers process, network, path, JSON, date and coordinate helpers. Many only pass a call on to
 * the platform layer; the conversions add their own fallbacks, so unusable input comes back as an
 * empty value, -1, 0 or the present moment instead of an error.
 */
#include "service-links/request/DXUtilities.h"

#include "platform/DateNumber.h"
#include "platform/Folders.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/Machine.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Values.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/Vocabulary.h"

#include <QRegularExpression>

namespace DXUtilities {

QList<int> processIDsForProcessName(const QString& name, const QString& executablePath)
{
    if (name.isEmpty()) {
        logLine("Failed to call processIDsForProcessName:path:. Not found a process name.");
        return {};
    }
    QList<int> ids;
    for (const processes::Entry& process : processes::named(name)) {
        if (executablePath.isEmpty() || process.executable == executablePath)
            ids.append(process.id);
    }
    return ids;
}

int freePort()
{
    return machine::freePort();
}

QString IPWithNSHost()
{
    return machine::primaryAddress();
}

QString deviceSerialNumber()
{
    return machine::serialNumber();
}

QString groupIdentifier()
{
    return DXBookmarkUtil::groupIdentifier();
}

QString localLibraryFilePath()
{
    // Asking for the path also makes the preference folder, but not the library file.
    return paths::join(DXBookmarkUtil::preferenceFolder(), kDXCorvixLocalLibraryFileName);
}

QString remoteLibraryFilePath()
{
    return paths::join(DXBookmarkUtil::preferenceFolder(), kDXCorvixRemoteLibraryFileName);
}

std::optional<QVariantMap> dictionaryWithJSONData(const QByteArray& data)
{
    // Empty data gives nothing without a log line, unlike broken JSON.
    if (data.isEmpty())
        return std::nullopt;
    const auto parsed = json::parse(data);
    if (!parsed) {
        logLine("Failed to create a json object. (%@)", parsed.error());
        return std::nullopt;
    }
    // An array or a plain value is valid JSON too, and toMap() would turn it into an empty map
    // that looks like "{}".
    if (!values::isMap(*parsed)) {
        logLine("Failed to create a json object. The data is not dictioanry.");
        return std::nullopt;
    }
    return parsed->toMap();
}

QDateTime dateFromNumber(qint64 number)
{
    return datenumber::toDate(number);
}

qint64 longLongNumberFromDate(const QDateTime& date)
{
    return date.isValid() ? datenumber::fromDate(date) : datenumber::now();
}

QDateTime dateFromDictionary(const QVariantMap& dictionary, const QString& key)
{
    const QVariant value = dictionary.value(key);
    // A number stored as text doesn't count as a date here.
    return values::isNumber(value) ? dateFromNumber(values::toInteger(value)) : QDateTime();
}

qint64 longLongNumberFromDictionary(const QVariantMap& dictionary, const QString& key)
{
    // A missing key gives an invalid date, which becomes the present moment, so two calls may
    // differ.
    return longLongNumberFromDate(dateFromDictionary(dictionary, key));
}

qint64 integerValueFromObject(const QVariant& object)
{
    const bool hasInteger = values::isText(object) || values::isNumber(object) || values::isBool(object);
    return hasInteger ? values::toInteger(object) : -1;
}

double convertFromGPSString(const QString& text)
{
    // The decimal point splits the minutes, so "37,33.12N" gives 37, 33 and 12.
    static const QRegularExpression integer("([+-]?[0-9]+)");
    QStringList groups;
    for (const QRegularExpressionMatch& match : integer.globalMatch(text))
        groups.append(match.captured());
    if (groups.size() < 3) {
        logLine("convertFromGPSString exception:%@", text);
        return 0;
    }
    // Brings the fraction to two digits: "5" becomes "50", and "1234" becomes "12".
    const double hundredths = groups[2].leftJustified(2, u'0', true).toDouble();
    // For "37,33.12N" this is 37 + 33.12 / 60 = 37.552; with W or S in the text the result is
    // negative.
    const double degrees = groups[0].toDouble() + (groups[1].toDouble() + hundredths / 100) / 60;
    return text.contains(u'W') || text.contains(u'S') ? -degrees : degrees;
}

} // namespace DXUtilities

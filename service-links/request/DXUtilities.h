#pragma once

#include <QDateTime>
#include <QVariant>

#include <optional>

/// Small services around the catalog's main work. They keep no state and run on any thread.
namespace DXUtilities {

/// This user's processes that run the program of that name; with a path, only those started from exactly that file.
QList<int> processIDsForProcessName(const QString& name, const QString& executablePath = {});

/// A TCP port that is free now; -1 when there is none.
int freePort();

/// The IPv4 address by which other computers reach this one; empty when it has no network.
QString IPWithNSHost();
QString deviceSerialNumber();

QString groupIdentifier();
QString localLibraryFilePath();
QString remoteLibraryFilePath();

/// The JSON object in the data; nothing, after a log line, when it holds anything else.
std::optional<QVariantMap> dictionaryWithJSONData(const QByteArray& data);

/// The date of a date number; invalid when its digits name none.
QDateTime dateFromNumber(qint64 number);

/// The date number of a date, and of the present moment for an invalid one.
qint64 longLongNumberFromDate(const QDateTime& date = {});

/// The date whose number is stored under the key; invalid when there is none.
QDateTime dateFromDictionary(const QVariantMap& dictionary, const QString& key);

/// The date number under the key, or that of the present moment.
qint64 longLongNumberFromDictionary(const QVariantMap& dictionary, const QString& key);

/// The integer of a number or a text (0 for one without leading digits); -1 for anything else.
qint64 integerValueFromObject(const QVariant& object);

/// The decimal degrees of a coordinate in degrees and decimal minutes, such as "37,33.12N"; 0 when it is not one.
double convertFromGPSString(const QString& text);

} // namespace DXUtilities

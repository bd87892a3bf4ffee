#pragma once

#include <QDateTime>

/// Dates as the catalog stores them: the digits of "yyyyMMddHHmmssSSS", Gregorian, as a 64-bit integer.
/// They lie above 2^53, so they must never pass through a double.
namespace datenumber {

qint64 fromDate(const QDateTime& date, Qt::TimeSpec zone = Qt::UTC);

/// An invalid date when the digits name none.
QDateTime toDate(qint64 number, Qt::TimeSpec zone = Qt::UTC);

/// The present moment by `Clock`, in GMT.
qint64 now();

} // namespace datenumber

/*
 * Packs a date into decimal digits, two per field but four for the year and three for
 * milliseconds, and unpacks it from the right.
 */
#include "platform/DateNumber.h"

#include "platform/Clock.h"

namespace datenumber {

// 2024-03-05 14:07:09.251 becomes 20240305140709251; an invalid date becomes 0, which `toDate`
// turns back into an invalid one.
qint64 fromDate(const QDateTime& date, Qt::TimeSpec zone)
{
    if (!date.isValid())
        return 0;
    const QDateTime moment = date.toTimeSpec(zone);
    const QDate day = moment.date();
    const QTime time = moment.time();
    qint64 number = day.year();
    for (const int field : {day.month(), day.day(), time.hour(), time.minute(), time.second()})
        number = number * 100 + field;
    return number * 1000 + time.msec();
}

QDateTime toDate(qint64 number, Qt::TimeSpec zone)
{
    // Cuts off the lowest digits, so the calls have to run from milliseconds up to the year.
    const auto take = [&number](int modulus) {
        const int field = static_cast<int>(number % modulus);
        number /= modulus;
        return field;
    };
    const int millisecond = take(1000);
    const int second = take(100);
    const int minute = take(100);
    const int hour = take(100);
    const int day = take(100);
    const int month = take(100);
    const QDate date(take(10000), month, day);
    const QTime time(hour, minute, second, millisecond);
    // Digits left over beyond a four-digit year make the number invalid.
    return number == 0 && date.isValid() && time.isValid() ? QDateTime(date, time, zone) : QDateTime();
}

qint64 now()
{
    return fromDate(Clock::now());
}

} // namespace datenumber

/*
 * Turns frame numbers into timecode labels and back by arithmetic alone, with no stored state. A
 * Counting, made from a rate or from a track's own declaration, says how many labels a second has
 * and how many a minute skips. fieldsOfFrame adds the skipped labels and frameOfFields takes them
 * off again, so both must use the same Counting. The text functions build on these two.
 */
#include "platform/timecode/Timecode.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace timecode {

int nominalRate(double rate)
{
    constexpr double kHighestRate = 1e6;
    // The limit is tested before the cast, so the result fits an int. A rate that is not a number
    // fails both comparisons and gives 0.
    return rate > 0 && rate < kHighestRate ? static_cast<int>(std::floor(rate + 0.5)) : 0;
}

bool isDropFrameRate(double rate)
{
    const double hundredths = std::floor(rate * 100 + 0.5);
    return hundredths == 2997 || hundredths == 5994;
}

Counting Counting::forRate(double rate, bool dropFrame)
{
    return forTrack(nominalRate(rate), dropFrame && isDropFrameRate(rate));
}

Counting Counting::forTrack(int framesPerSecond, bool dropFrame)
{
    // A fifteenth of the rate: 30 gives 2 and 60 gives 4.
    return {framesPerSecond, dropFrame ? framesPerSecond / 15 : 0};
}

Fields fieldsOfFrame(qint64 frame, Counting counting)
{
    const qint64 perSecond = counting.framesPerSecond;
    if (frame <= 0 || perSecond <= 0)
        return {};

    // The first minute of every ten is whole; each of the other nine lacks its first labels.
    const qint64 dropped = counting.droppedPerMinute;
    const qint64 wholeMinute = perSecond * 60;
    const qint64 tenMinutes = wholeMinute * 10 - 9 * dropped;
    const qint64 rest = frame % tenMinutes;
    // At 29.97, ten minutes hold 17982 frames. Frame 1800 is the first after the whole minute, so
    // the step below adds (0 / 1798 + 1) * 2 and label 1802 reads 00:01:00;02. The 1 stands for
    // the minute that the frame itself is in.
    qint64 label = frame + frame / tenMinutes * 9 * dropped;
    if (rest >= wholeMinute)
        label += ((rest - wholeMinute) / (wholeMinute - dropped) + 1) * dropped;

    const qint64 seconds = label / perSecond;
    return {seconds / 3600, seconds / 60 % 60, seconds % 60, label % perSecond};
}

qint64 droppedBefore(const Fields& fields, Counting counting)
{
    const qint64 minutes = fields.hours * 60 + fields.minutes;
    return (minutes - minutes / 10) * counting.droppedPerMinute;
}

qint64 frameOfFields(const Fields& fields, Counting counting)
{
    const qint64 seconds = fields.hours * 3600 + fields.minutes * 60 + fields.seconds;
    // The fields are not checked: the skipped label 00:01:00;00 gives 1798, the same frame as
    // 00:00:59;28.
    return seconds * counting.framesPerSecond + fields.frames - droppedBefore(fields, counting);
}

QString format(const Fields& fields, bool dropFrame)
{
    const qint64 values[] = {fields.hours, fields.minutes, fields.seconds, fields.frames};
    // Labels are made for every annotation and every frame shown, so the fields are written by hand, as two digits
    // or more each.
    char text[4 * 21];
    // A field needs at most 21 characters: a separator, a sign and 19 digits.
    char* end = text;
    for (int field = 0; field < 4; ++field) {
        if (field > 0)
            *end++ = field == 3 && dropFrame ? ';' : ':';
        const bool isNegative = values[field] < 0;
        // Subtracting as unsigned also works for the lowest qint64, whose negation would overflow.
        const quint64 magnitude = isNegative ? 0 - quint64(values[field]) : quint64(values[field]);
        if (isNegative)
            *end++ = '-';
        else if (magnitude < 10)
            *end++ = '0';
        end = std::to_chars(end, text + sizeof text, magnitude).ptr;
    }
    return QString::fromLatin1(text, end - text);
}

QString textOfFrame(qint64 frame, double rate, bool dropFrame)
{
    return format(fieldsOfFrame(frame, Counting::forRate(rate, dropFrame)), dropFrame);
}

std::optional<Label> parse(QStringView text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^(\d{1,6}):(\d{1,2}):(\d{1,2})([:;])(\d{1,4})$)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed().toString());
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern limits the digits, so the conversion cannot overflow, but it does not limit
    // minutes or seconds to 59.
    const auto number = [&](int group) { return match.capturedView(group).toLongLong(); };
    return Label{{number(1), number(2), number(3), number(5)}, match.capturedView(4) == u";"};
}

qint64 frameOfText(QStringView text, double rate)
{
    const std::optional<Label> label = parse(text);
    return label ? frameOfFields(label->fields, Counting::forRate(rate, label->dropFrame)) : 0;
}

} // namespace timecode

QString timeStringWithSeconds(double seconds)
{
    constexpr double kRoundingError = 1e-7; // Without it 1.29 would read "01.28".
    const auto hundredths = static_cast<qint64>((std::max(seconds, 0.0) + kRoundingError) * 100);
    // The fields are all split from whole hundredths, so 59.999 reads 59.99 and never 60.00.
    const qint64 whole = hundredths / 100;
    return QString::asprintf("%02lld:%02lld:%02lld.%02lld", whole / 3600, whole / 60 % 60, whole % 60,
                             hundredths % 100);
}

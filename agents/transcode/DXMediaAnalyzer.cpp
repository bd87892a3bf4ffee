/*
 * Searches the printed text of ffmpeg and REDline with regular expressions and turns the captured
 * digits into times, sizes, stream identifiers and arguments. Nearly all of it goes through
 * captures(), after which the caller takes the first match for a fact or the last one for progress
 * and errors. No state is kept between calls, and text without a match gives an empty result
 * instead of an error.
 */
#include "agents/transcode/DXMediaAnalyzer.h"

#include "platform/Log.h"

#include <QRegularExpression>

namespace transcode {
namespace {

QRegularExpression caseBlind(const QString& pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption);
}

/// The first group of every match.
QStringList captures(const QRegularExpression& pattern, const QString& text)
{
    QStringList found;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text))
        found.append(match.captured(1));
    return found;
}

// Returns the rest of the line after the kind: "Stream #0:1(und): Audio: aac, 48000 Hz, stereo"
// gives " aac, 48000 Hz, stereo". `kind` goes into the pattern unescaped, so it must be a plain
// word.
QStringList streamDescriptions(const QString& kind, const QString& text)
{
    return captures(caseBlind(R"(Stream #[0-9]+:[0-9]+[^:]*:\s)" + kind + R"(:([^\n]*))"), text);
}

QString channelLayout(const QString& description)
{
    // A name comes before any other that is a part of it.
    static const QStringList layouts{
        "mono",           "stereo",    "2.1",       "3.0(back)",  "3.0",    "4.0",        "quad(side)",
        "quad",           "3.1",       "5.0(side)", "5.0",        "4.1",    "5.1(side)",  "5.1",
        "6.0(front)",     "6.0",       "hexagonal", "6.1(front)", "6.1",    "7.0(front)", "7.0",
        "7.1(wide-side)", "7.1(wide)", "7.1",       "octagonal",  "downmix"};
    for (const QString& layout : layouts) {
        if (description.contains(layout))
            return layout;
    }
    // Reached when no name fits. "2 channels" becomes "stereo", while "6 channels" stays empty
    // because several layouts have six. No number at all counts as 0 and is empty too.
    const int channels = captures(caseBlind("([0-9]+) channels"), description).value(0).toInt();
    return channels == 1 ? "mono" : channels == 2 ? "stereo" : "";
}

// The zeros are written out because a default QSize is -1 x -1.
QSize noSize(const QString& reason)
{
    logLine(reason);
    return {0, 0};
}

} // namespace

std::optional<DXMediaTime> DXMediaAnalyzer::ffmpegMediaDuration(const QString& text)
{
    if (text.isEmpty()) {
        logLine("#durationAt : result String is null");
        return std::nullopt;
    }
    // "Duration: 00:01:02.50, start:" gives 62.5 seconds. A duration printed as "N/A" does not
    // match and ends as nullopt.
    const QStringList found = captures(caseBlind(R"(Duration:\s([0-9]+:[0-9]+:[0-9]+.[0-9]+),\sstart:)"), text);
    if (found.isEmpty()) {
        logLine("#durationAt : not match expression - [%@]", text);
        return std::nullopt;
    }
    const DXMediaTime duration = DXMediaTime::mediaTimeWithTimeString(found.first());
    if (duration.floatValue() <= 0) {
        logLine("#durationAt : time is less than 0 [%f]", duration.floatValue());
        return std::nullopt;
    }
    return duration;
}

QSize DXMediaAnalyzer::ffmpegMediaSize(const QString& text)
{
    // The size must follow a comma and a space, so a codec tag such as "(avc1 / 0x31637661)" is
    // not taken for one. In "yuv420p, 1920x1080, 25 fps" it finds 1920 and 1080.
    const auto match = caseBlind(R"(Stream #[0-9]+:[0-9]+[^:]*:\sVideo:[^\n]*,\s([0-9]+)x([0-9]+))").match(text);
    if (!match.hasMatch())
        return noSize("no match size");
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    // Also catches a number too large for an int, which toInt() turns into 0.
    if (size.isEmpty())
        return noSize(size.width() < 1 ? "invaild export value(width)" : "invaild export value(height)");
    return size;
}

QStringList DXMediaAnalyzer::ffmpegVideoStream(const QString& text)
{
    return captures(caseBlind(R"(Stream #([0-9]+:[0-9]+)[^:]*:\sVideo)"), text);
}

QStringList DXMediaAnalyzer::ffmpegAudioStream(const QString& text)
{
    return captures(caseBlind(R"(Stream #([0-9]+:[0-9]+)[^:]*:\sAudio)"), text);
}

QStringList DXMediaAnalyzer::ffmpegAudioChannelSplitOption(const QString& text)
{
    QStringList arguments;
    // A stream of unknown layout adds nothing, so the position of a pair in the result does not
    // tell which stream it belongs to.
    for (const QString& description : streamDescriptions("Audio", text)) {
        if (const QString layout = channelLayout(description); !layout.isEmpty())
            arguments += {"-filter_complex", "channelsplit=channel_layout=" + layout};
    }
    return arguments;
}

std::optional<DXMediaTime> DXMediaAnalyzer::ffmpegProgressTime(const QString& text)
{
    static const QRegularExpression pattern = caseBlind("time=([0-9]+:[0-9]+:[0-9]+.[0-9]+)");
    // A text that breaks off inside its last time, as in "time=00:00:0", has no match there, and
    // the complete time before it counts.
    const QStringList times = captures(pattern, text);
    return times.isEmpty() ? std::nullopt : std::optional(DXMediaTime::mediaTimeWithTimeString(times.last()));
}

QSize DXMediaAnalyzer::redlineMediaSize(const QString& text)
{
    const QStringList widths = captures(caseBlind(R"(Frame Width:\s([0-9]+))"), text);
    if (widths.isEmpty())
        return noSize("no match width");
    const QSize size(widths.first().toInt(), captures(caseBlind(R"(Frame Height:\s([0-9]+))"), text).value(0).toInt());
    if (size.width() < 1)
        return noSize("invaild export value(width)");
    // A missing height arrives here as 0, since value(0) of an empty list is an empty string. A
    // width of 1920 then makes 1920 x 0, which is returned as 0 x 0 without a log line.
    return size.isEmpty() ? QSize(0, 0) : size;
}

std::optional<double> DXMediaAnalyzer::redlineProgress(const QString& text)
{
    // The whole number is passed over and the decimal after it captured: "Export Job frame
    // complete. 12 0.48" gives 0.48.
    static const QRegularExpression pattern = caseBlind(R"(Export Job frame complete\.\s[0-9]+\s([0-9]+\.[0-9]*))");
    const QStringList fractions = captures(pattern, text);
    return fractions.isEmpty() ? std::nullopt : std::optional(fractions.last().toDouble());
}

std::optional<QString> DXMediaAnalyzer::redlineError(const QString& text)
{
    // A complaint may run over several lines and ends at the first full stop followed by a
    // carriage return; until that has arrived there is no match. Unlike the other patterns, this
    // one is case-sensitive.
    static const QRegularExpression pattern(R"(Error:(.*?)\.\r)", QRegularExpression::DotMatchesEverythingOption);
    const QStringList complaints = captures(pattern, text);
    return complaints.isEmpty() ? std::nullopt : std::optional(complaints.last());
}

} // namespace transcode

/*
 * Turns a subtitle or FCPXML file into annotations placed on one asset's own time scale. read()
 * first derives a Timing from the catalog's record, since positions need a rate, then hands the
 * bytes to readClip() or readSubtitles() by the file's extension. Subtitle text is cut into cues,
 * whose clock times become frames or samples; FCPXML marks get their positions from the
 * interchange code's clock. Joining touching annotations comes last, over the finished list.
 */
#include "app/annotations/DXAnnotationImporter.h"

#include "app/interchange/formats/ClipAnnotations.h"
#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/timecode/DXTimecode.h"

using namespace client;

namespace {

/// How the catalog's record says that the asset counts time.
struct Timing {
    double rate = 0; ///< Frames or samples in a second.
    bool isVideo = false;
    bool isDrop = false;
    qint64 startFrame = 0;

    static Timing of(const DXAsset& asset)
    {
        const QVariantMap info = asset.metaValue(u"mediainfo").toMap();
        if (asset.type() != AssetType::Video)
            return {.rate = info["audio_sample_rate"].toDouble()};
        // The record rounds 24000/1001 and its kin, which adds up over an hour.
        const double stored = info["video_frame_rate"].toDouble();
        const double fractional = timecode::nominalRate(stored) * 1000.0 / 1001;
        // With a nominal rate of 24, a stored 23.98 lies 0.004 from 23.976 and becomes the exact
        // fraction. With one of 25, a stored 25 lies 0.025 from 24.975 and stays. A missing or
        // negative start frame becomes 0.
        return {.rate = std::abs(stored - fractional) < 0.005 ? fractional : stored,
                .isVideo = true,
                .isDrop = info["video_dropframe"].toInt() != 0,
                .startFrame = std::max<qint64>(0, info["video_startframe"].toLongLong())};
    }

    AnnotationClock clock(const AssetPtr& asset) const
    {
        if (!isVideo)
            return AnnotationClock::ofSound(asset, int(rate));
        // The function holds a copy of the Timing, so the clock may outlive the object that made
        // it.
        return {asset, [*this](qint64 frames) { return timecode::textOfFrame(frames, rate, isDrop); }, startFrame};
    }
};

// Subtitles.

struct CueTime {
    int hours, minutes, seconds, milliseconds;

    /// Reads "HH:MM:SS,mmm", and ignores what follows.
    static std::optional<CueTime> parse(QStringView text)
    {
        // As Latin-1 in one buffer, each comma a colon: a file holds thousands of these.
        QVarLengthArray<char, 64> bytes(text.size() + 1);
        // A zero unit would end the C string early, so it becomes a question mark, like all that
        // lies outside Latin-1.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t unit = text[i].unicode();
            bytes[i] = unit == u',' ? ':' : unit == 0 || unit > 0xff ? '?' : char(unit);
        }
        bytes[text.size()] = '\0';
        int numbers[4];
        const char* field = bytes.data();
        // "00:01:02,500" arrives as "00:01:02:500" and gives 0, 1, 2 and 500. strtol skips the
        // blank that follows an arrow and stops at the first character that is no digit, which
        // drops trailing text. Fewer than four fields give no time.
        for (int& number : numbers) {
            if (!field)
                return {};
            number = int(std::strtol(field, nullptr, 10));
            const char* colon = std::strchr(field, ':');
            field = colon ? colon + 1 : nullptr;
        }
        return CueTime{numbers[0], numbers[1], numbers[2], numbers[3]};
    }

    qint64 position(const Timing& timing, bool absoluteTime) const
    {
        // The conversion to whole units cuts off the fraction, so a product that lands just below
        // a whole frame would lose that frame. The addition stays far below one sample even at
        // 48000 Hz, where it is 0.048.
        constexpr double kRoundingError = 1e-6;
        const double fraction = milliseconds / 1000.0 + kRoundingError;
        // Here the time is a timecode label: when it counts as frame 90250 and the video starts at
        // 90000, the position is 250. Otherwise time runs from the first frame, and 10 seconds at
        // 25 frames a second also give 250.
        if (timing.isVideo && !absoluteTime) {
            const auto label =
                DXTimecode::fromClockTime(float(timing.rate), hours, minutes, seconds, fraction, timing.isDrop);
            return label.frameNumber() - timing.startFrame;
        }
        return qint64((hours * 3600.0 + minutes * 60.0 + seconds + fraction) * timing.rate);
    }
};

/// The lines of each cue: its number, its times, and its text.
QList<QStringList> cuesIn(const QString& subtitles)
{
    QList<QStringList> cues;
    // Starts as true so that the first line with text opens a cue, which also guarantees that
    // cues.last() exists below. Several blank lines in a row open no empty cue.
    bool isBetweenCues = true;
    for (QStringView line : QStringView(subtitles).tokenize(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty()) {
            isBetweenCues = true;
            continue;
        }
        if (std::exchange(isBetweenCues, false))
            cues.emplaceBack();
        cues.last() << line.toString();
    }
    return cues;
}

/// What follows a separator, without the one blank that usually comes next.
QString textAfter(const QString& text, const QString& separator)
{
    const QString rest = text.mid(text.indexOf(separator) + separator.size());
    return rest.startsWith(' ') ? rest.mid(1) : rest;
}

/// Gives what is said. A text that names nobody, as ">> Ben: Hi" does, leaves the speaker as it was.
QString takeSpeaker(const QString& text, QString& speaker)
{
    if (!text.contains(':'))
        return text;
    // For ">> Ben: Hi" this holds ">> Ben", then "Ben", and "Hi" is returned. textAfter() is
    // called only once the separator is known to be there, as indexOf() gives -1 without it.
    speaker = text.left(text.indexOf(':'));
    if (speaker.contains(">>"))
        speaker = textAfter(speaker, ">>");
    return textAfter(text, ":");
}

ImportedAnnotations readSubtitles(const QByteArray& bytes, const DXAnnotationImporter& importer, const Timing& timing)
{
    const AnnotationClock clock = timing.clock(importer.asset);
    ImportedAnnotations found;
    // Kept across the cues, so that one without a name goes to whoever spoke last.
    QString speaker = "Speaker";
    for (const QStringList& lines : cuesIn(QStringDecoder(QStringDecoder::Utf8).decode(bytes))) {
        // The second line holds the times. A cue of one line gives an empty text here, which
        // splits into a single piece and is skipped.
        const QStringList times = lines.value(1).split("-->");
        if (times.size() < 2)
            continue;
        // Runs before the times are checked, so a cue that is then left out still names the
        // speaker for the next ones.
        const QString note = takeSpeaker(lines.mid(2).join('\n'), speaker);
        const auto from = CueTime::parse(times[0]);
        const auto to = CueTime::parse(times[1]);
        if (!from || !to)
            continue;
        const qint64 start = from->position(timing, importer.absoluteTime);
        const qint64 end = to->position(timing, importer.absoluteTime);
        // A cue that ends where it starts is kept, with a length of 0.
        if (end < start)
            continue;
        found.annotations << clock.annotation(MarkerType::KeywordRange, start, end - start, speaker);
        found.annotations.last()->note = note;
    }
    return found;
}

// FCPXML.

Result<ImportedAnnotations> readClip(const QByteArray& bytes, const AssetPtr& asset, const Timing& timing)
{
    const auto clip = interchange::DXFCPXAnalyzer::firstClipWithXML(bytes);
    const auto clock = interchange::MediaClock::of(*asset);
    if (!clip || !clock)
        return clientError(ClientError::OperationFailed, "inspector.annotation.import.no.clip");

    // A start in whole seconds, or none, leaves the medium's own start as the origin.
    const double clipStart = clock->position(clip->start);
    // Positions are frames for a video and seconds for a sound, and the origin has to be in the
    // same unit.
    const double mediumStart =
        timing.isVideo ? double(timing.startFrame) : std::min(clipStart, audioStartSeconds(asset));
    const double origin = clip->start.timeScale > 1 ? clipStart : mediumStart;

    ImportedAnnotations found{.assetAudioStartSeconds = timing.isVideo ? 0 : qint64(origin)};
    for (const interchange::DXFCPXMark& mark : clip->annotations) {
        if (!mark.start)
            continue;
        found.annotations << clock->annotation(mark, clock->position(*mark.start), origin);
        assignToAsset(*found.annotations.last(), *asset);
    }
    return found;
}

// Compares each annotation with the last run only, so one that differs in between ends the run.
// Lengths of 50 and 25 that touch become one of 75, and the notes are joined line by line.
AnnotationList mergeAnnotations(const AnnotationList& annotations, const AnnotationClock& clock)
{
    AnnotationList runs;
    for (const AnnotationPtr& next : annotations) {
        // On an empty list value(-1) gives null, and the first annotation opens a run.
        const AnnotationPtr run = runs.value(runs.size() - 1);
        if (!run || run->markerType != next->markerType || run->isReject != next->isReject ||
            run->endTimecode != next->startTimecode || run->comment != next->comment) {
            runs << next;
            continue;
        }
        run->duration += next->duration;
        // The next comparison uses this new end, which lets a run take in three or more
        // annotations.
        run->endTimecode = next->endTimecode;
        run->durationTimecode = clock.text(run->duration);
        run->note += '\n' + next->note;
    }
    return runs;
}

} // namespace

Result<ImportedAnnotations> DXAnnotationImporter::read() const
{
    const Timing timing = Timing::of(*asset);
    // Without a rate no time can be turned into a position, so this stops before the file is read.
    if (timing.rate <= 0) {
        logLine("media info is nil");
        return clientError(ClientError::OperationFailed, "inspector.annotation.import.no.mediainfo");
    }
    const Result<QByteArray> bytes = files::read(filePath);
    RETURN_IF_FAILED(bytes);
    // Whatever doesn't end in ".fcpxml" is read as subtitles.
    Result<ImportedAnnotations> found = filePath.endsWith(".fcpxml", Qt::CaseInsensitive)
                                            ? readClip(*bytes, asset, timing)
                                            : readSubtitles(*bytes, *this, timing);
    if (found && mergeAnnotation)
        found->annotations = mergeAnnotations(found->annotations, timing.clock(asset));
    return found;
}

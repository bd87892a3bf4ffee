/*
 * Turns the facts probed from a media file into dictionaries. Probed facts pass through
 * generalEntries, videoEntries and audioEntries, whose maps are either merged into one flat map by
 * flatEntries or kept apart under their own keys for the interchange writers. Stills take a
 * separate path through probeStill and imageEntries. Nothing here keeps state between calls, and a
 * failed probe ends as nullopt.
 */
#include "metadata-kit/DXMediaInfo.h"

#include "platform/media/Pictures.h"
#include "platform/media/Probe.h"
#include "platform/timecode/Timecode.h"

#include <cmath>

namespace {

// Zero and negative numbers count as unknown and leave the key out, so a reader must allow for its
// absence. A rotation of 0 is left out too.
void insertKnown(QVariantMap& entries, const QString& key, qint64 number)
{
    if (number > 0)
        entries.insert(key, number);
}

qint64 milliseconds(double seconds)
{
    return std::llround(seconds * 1000);
}

// Rounds to whole milliseconds before splitting, so that a carry reaches every field: 59.9996 s
// gives 60000 ms and "00:01:00.000". The hours aren't wrapped at a day.
QString durationText(double seconds)
{
    const qint64 total = milliseconds(seconds);
    return QString::asprintf("%02lld:%02lld:%02lld.%03lld", total / 3'600'000, total / 60'000 % 60, total / 1000 % 60,
                             total % 1000);
}

/// The start as its timecode reads on a clock. The interchange writers turn this back into frames, at the whole rate
/// for non-drop 23.976, 29.97 and 59.94, at two decimals for drop frame, and else at the rate itself.
qint64 startMilliseconds(const media::StartTimecode& start, double rate)
{
    // At 29.97 drop frame, frame 107892 is divided by 29.97 and gives 3600000 ms, one hour.
    // Non-drop at the same rate, frame 108000 is divided by 30 and gives the same hour.
    double countingRate = rate;
    if (timecode::isDropFrameRate(rate))
        countingRate = start.dropFrame ? std::round(rate * 100) / 100 : start.framesPerSecond;
    else if (std::round(rate * 100) == 2398)
        countingRate = start.framesPerSecond;
    return milliseconds(double(start.frame) / countingRate);
}

QVariantMap generalEntries(const media::Facts& facts)
{
    QVariantMap entries{{"duration", durationText(facts.duration)}, {"format", facts.container}};
    insertKnown(entries, "bit_rate", facts.bitRate);
    insertKnown(entries, "audio_tracks", facts.audio.size());
    return entries;
}

QVariantMap videoEntries(const media::VideoTrack& video, const std::optional<media::StartTimecode>& timecode)
{
    // Three decimals turn 30000/1001 into 29.97 and 24000/1001 into 23.976. startMilliseconds is
    // given this rounded rate as well.
    const double rate = std::round(video.frameRate() * 1000) / 1000;
    // A file without a timecode still gets the start entries, with this text, and its
    // "video_startms" is set to 0 without any division.
    const media::StartTimecode start = timecode.value_or(media::StartTimecode{QStringLiteral("00:00:00:00")});
    QVariantMap entries{
        {"video_codec", video.codec == u"prores" ? video.commercialName : video.format},
        {"video_format", video.format},
        {"video_commercial_name", video.commercialName},
        {"video_width", video.size.width()},
        {"video_height", video.size.height()},
        {"video_frame_rate", rate},
        {"video_framecount", video.frameCount},
        {"video_dropframe", start.dropFrame ? 1 : 0},
        {"video_starttime", start.text},
        {"video_startframe", start.frame},
        {"video_startms", timecode ? startMilliseconds(start, rate) : 0},
    };
    insertKnown(entries, "video_rotation", video.rotation);
    insertKnown(entries, "video_bit_depth", video.bitDepth);
    insertKnown(entries, "video_bit_rate", video.bitRate);
    return entries;
}

QVariantMap audioEntries(const media::AudioTrack& audio, std::optional<qint64> timeReference)
{
    QVariantMap entries{
        {"audio_format", audio.format}, {"audio_channels", audio.channels}, {"audio_sample_rate", audio.sampleRate}};
    insertKnown(entries, "audio_bit_depth", audio.bitDepth);
    insertKnown(entries, "audio_bit_rate", audio.bitRate);
    // The time reference counts samples, so 172800000 at 48000 Hz becomes 3600000 ms. A reference
    // of 0 is still written, unlike the numbers that go through insertKnown.
    if (timeReference)
        entries.insert("audio_startms", milliseconds(double(*timeReference) / audio.sampleRate));
    return entries;
}

// The prefixes "video_" and "audio_" keep the merged keys from overwriting each other. Only the
// first audio track is described; "audio_tracks" tells how many there are.
QVariantMap flatEntries(const media::Facts& facts)
{
    QVariantMap entries = generalEntries(facts);
    if (facts.video)
        entries.insert(videoEntries(*facts.video, facts.timecode));
    if (!facts.audio.isEmpty())
        entries.insert(audioEntries(facts.audio.first(), facts.timeReference));
    return entries;
}

QVariantMap imageEntries(const media::StillFacts& still)
{
    return {{"image_format", still.format}, {"image_width", still.size.width()}, {"image_height", still.size.height()}};
}

} // namespace

namespace {

// An already opened file is used in place of the path and stays the caller's; null makes the probe
// open the path itself.
Result<media::Facts> probe(const QString& path, media::Demuxer* file)
{
    return file ? media::probe(*file) : media::probe(path);
}

std::optional<QVariantMap> videoInfo(const QString& path, media::Demuxer* file)
{
    // A movie file may hold only sound, as the audio essence of an MXF does; that is still worth knowing.
    const Result<media::Facts> facts = probe(path, file);
    return facts ? std::optional(flatEntries(*facts)) : std::nullopt;
}

// Stricter than videoInfo: a file without an audio track gives nothing. Any video track is dropped
// before flatEntries runs, so a sound never carries "video_" keys.
std::optional<QVariantMap> audioInfo(const QString& path, media::Demuxer* file)
{
    Result<media::Facts> facts = probe(path, file);
    if (!facts || facts->audio.isEmpty())
        return std::nullopt;
    facts->video.reset();
    return flatEntries(*facts);
}

} // namespace

std::optional<QVariantMap> DXMediaInfo::videoInfoWithMediaPath(const QString& path)
{
    return videoInfo(path, nullptr);
}

std::optional<QVariantMap> DXMediaInfo::audioInfoWithMediaPath(const QString& path)
{
    return audioInfo(path, nullptr);
}

std::optional<QVariantMap> DXMediaInfo::imageInfoWithMediaPath(const QString& path)
{
    const std::optional<media::StillFacts> still = media::probeStill(path);
    return still ? std::optional(imageEntries(*still)) : std::nullopt;
}

std::optional<QVariantMap> DXMediaInfo::infoWithMediaPath(const QString& path, MediaType type)
{
    return infoWithMediaPath(path, type, nullptr);
}

std::optional<QVariantMap> DXMediaInfo::infoWithMediaPath(const QString& path, MediaType type, media::Demuxer* file)
{
    switch (type) {
    case MediaType::Video:
        return videoInfo(path, file);
    case MediaType::Audio:
        return audioInfo(path, file);
    // Stills are probed by path alone, so an opened file plays no part here.
    case MediaType::Image:
        return imageInfoWithMediaPath(path);
    default:
        return std::nullopt;
    }
}

std::optional<QVariantMap> DXMediaInfo::mediaInfoForFCPXWithPath(const QString& path)
{
    // The still probe comes first and settles the matter where it succeeds; only a file that it
    // refuses is probed as a movie or sound.
    if (const std::optional<media::StillFacts> still = media::probeStill(path)) {
        QVariantMap image = imageEntries(*still);
        image.insert("format", still->format);
        image.insert("pages", still->pageCount);
        return QVariantMap{{"general", QVariantMap{{"format", still->format}}}, {"image", image}};
    }

    const Result<media::Facts> facts = media::probe(path);
    if (!facts)
        return std::nullopt;
    QVariantMap general = generalEntries(*facts);
    general.insert("durationms", milliseconds(facts->duration));
    QVariantMap info{{"general", general}};
    if (facts->video)
        info.insert("video", videoEntries(*facts->video, facts->timecode));
    QVariantList tracks;
    // Every track is listed here, unlike in the flat form, and all of them share the file's one
    // time reference.
    for (const media::AudioTrack& track : facts->audio)
        tracks.append(audioEntries(track, facts->timeReference));
    if (!tracks.isEmpty())
        info.insert("audio", tracks);
    return info;
}

/*
 * Turns an opened movie or sound file into a Facts value from libavformat's headers, tags and
 * stream parameters. Probing a path opens a Demuxer and hands it to the overload that does the
 * work: it analyses the file, then fills in the video, the timecode, which needs the video's rate,
 * the sound tracks and the container's tags. The helpers hold no state between calls and mostly
 * answer with zero or nothing where the file is silent. The encryption check opens its own Demuxer
 * and may read one packet from it.
 */
#include "platform/media/Probe.h"

#include "platform/media/Demuxer.h"
#include "platform/timecode/Timecode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>

namespace media {
namespace {

QString tag(const AVDictionary* tags, const char* key)
{
    const AVDictionaryEntry* entry = av_dict_get(tags, key, nullptr, 0);
    return entry ? QString::fromUtf8(entry->value) : QString();
}

bool isPositive(AVRational ratio)
{
    return ratio.num > 0 && ratio.den > 0;
}

QString formatName(AVCodecID codec)
{
    static const QHash<QString, QString> spellings{
        {"h264", "H.264"},         {"prores", "ProRes"}, {"dnxhd", "DNxHD"},     {"mpeg1video", "MPEG-1"},
        {"mpeg2video", "MPEG-2"},  {"mpeg4", "MPEG-4"},  {"dvvideo", "DV"},      {"mjpeg", "Motion JPEG"},
        {"jpeg2000", "JPEG 2000"}, {"cfhd", "CineForm"}, {"qtrle", "Animation"}, {"rawvideo", "Uncompressed"},
        {"ac3", "AC-3"},           {"eac3", "E-AC-3"},   {"opus", "Opus"},       {"vorbis", "Vorbis"},
    };
    const QString name = QString::fromLatin1(avcodec_get_name(codec));
    // The PCM variants share one name, so they are caught before the table. A codec that the table
    // lacks gets its own name in capitals: "aac" gives "AAC".
    return name.startsWith(u"pcm_") ? QStringLiteral("PCM") : spellings.value(name, name.toUpper());
}

QString commercialName(const AVCodecParameters& codec)
{
    const QString profile = QString::fromLatin1(avcodec_profile_name(codec.codec_id, codec.profile));
    if (codec.codec_id == AV_CODEC_ID_PRORES) {
        static const QStringList flavours{"422 Proxy", "422 LT", "422", "422 HQ", "4444", "4444 XQ"};
        // The profile is the index into the list: 3 gives "Apple ProRes 422 HQ". An unknown
        // profile lies outside it and gives an empty flavour, whose space is then trimmed.
        return ("Apple ProRes " + flavours.value(codec.profile)).trimmed();
    }
    if (codec.codec_id == AV_CODEC_ID_DNXHD && profile.startsWith(u"DNXHR"))
        return "DNxHR" + profile.mid(5);
    return (formatName(codec.codec_id) + ' ' + profile).trimmed();
}

/// Phones vary their rate a little, so the base rate is what was meant; but for interlaced video it counts fields.
AVRational frameRate(const AVStream& stream)
{
    const AVRational base = stream.r_frame_rate;
    const AVRational average = stream.avg_frame_rate;
    // With neither rate known the result is 0/1, whose denominator keeps VideoTrack::frameRate()
    // from dividing by zero.
    if (!isPositive(average))
        return isPositive(base) ? base : AVRational{0, 1};
    constexpr double kTolerance = 0.01;
    // A base of 30 with an average of 29.8 differs by 0.7 percent and wins; an interlaced base of
    // 50 with an average of 25 is twice as high, so the average is taken.
    return isPositive(base) && std::abs(av_q2d(base) / av_q2d(average) - 1) < kTolerance ? base : average;
}

double containerDuration(const AVFormatContext& context)
{
    // An unknown duration is AV_NOPTS_VALUE, a negative number, and so becomes 0 here.
    return context.duration > 0 ? double(context.duration) / AV_TIME_BASE : 0;
}

double streamDuration(const AVFormatContext& context, const AVStream& stream)
{
    if (stream.duration > 0)
        return double(stream.duration) * av_q2d(stream.time_base);

    // Matroska tags a track with the time at which it ends.
    int64_t end = 0;
    if (av_parse_time(&end, qPrintable(tag(stream.metadata, "DURATION")), 1) < 0 || end <= 0)
        return containerDuration(context);
    const double start = stream.start_time > 0 ? double(stream.start_time) * av_q2d(stream.time_base) : 0;
    // An end at 12.5 s with a start at 0.5 s gives 12 s. An end before the start gives 0.
    return std::max(0.0, double(end) / AV_TIME_BASE - start);
}

VideoTrack videoTrack(AVFormatContext& context, AVStream& stream)
{
    const AVCodecParameters& codec = *stream.codecpar;
    VideoTrack track;
    track.codec = QString::fromLatin1(avcodec_get_name(codec.codec_id));
    track.format = formatName(codec.codec_id);
    track.commercialName = commercialName(codec);
    track.size = track.displaySize = QSize(codec.width, codec.height);
    // The pixel ratio belongs to the stored width, so widening comes before the turn below:
    // 720x576 with pixels of 64:45 is shown as 1024x576, and as 576x1024 once turned by 90
    // degrees.
    if (const AVRational pixel = av_guess_sample_aspect_ratio(&context, &stream, nullptr); isPositive(pixel))
        track.displaySize.setWidth(std::max(1, qRound(codec.width * av_q2d(pixel))));
    track.rotation = Demuxer::rotation(stream);
    if (track.rotation % 180 != 0)
        track.displaySize.transpose();

    const AVRational rate = frameRate(stream);
    track.rateNumerator = rate.num;
    track.rateDenominator = rate.den;
    track.timeScale = stream.time_base.den;
    track.duration = streamDuration(context, stream);
    // Needs the rate and the duration set above. Rounding absorbs a duration that isn't a whole
    // number of frames: 10 s at 30000/1001 is 299.7, hence 300.
    track.frameCount = std::llround(track.duration * track.frameRate());
    track.bitRate = codec.bit_rate;
    if (const AVPixFmtDescriptor* pixels = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(codec.format)))
        track.bitDepth = pixels->comp[0].depth;
    return track;
}

AudioTrack audioTrack(const AVCodecParameters& codec)
{
    // Where the stream doesn't state its raw sample size, the codec's own fixed size is used,
    // which is 0 for codecs such as AAC.
    const int depth = codec.bits_per_raw_sample ? codec.bits_per_raw_sample : av_get_bits_per_sample(codec.codec_id);
    return {QString::fromLatin1(avcodec_get_name(codec.codec_id)),
            formatName(codec.codec_id),
            codec.ch_layout.nb_channels,
            codec.sample_rate,
            depth,
            codec.bit_rate};
}

// Text and rate are chosen together. The container's tag is only the start, a stream's own tag
// replaces it, and a timecode track with a known rate ends the search, because it also says how
// fast the labels count. Otherwise they are taken to count at the video's rate.
std::optional<StartTimecode> startTimecode(const Demuxer& file, const VideoTrack& video)
{
    const int videoRate = timecode::nominalRate(video.frameRate());
    int trackRate = videoRate;
    QString text = tag(file.context()->metadata, "timecode");
    for (const AVStream* stream : file.streams()) {
        const QString own = tag(stream->metadata, "timecode");
        if (own.isEmpty())
            continue;
        text = own;
        if (stream->codecpar->codec_tag == MKTAG('t', 'm', 'c', 'd') && isPositive(stream->avg_frame_rate)) {
            trackRate = timecode::nominalRate(av_q2d(stream->avg_frame_rate));
            break;
        }
    }
    const std::optional<timecode::Label> label = timecode::parse(text);
    if (!label || videoRate <= 0 || trackRate <= 0)
        return std::nullopt;

    // Cameras label 50 or 60 frames a second with a track that counts half as fast.
    const bool dropFrame = label->dropFrame && trackRate % 30 == 0;
    // The label is counted at its track's rate, then converted: "00:00:01:10" on a track of 25 is
    // frame 35, which is 35 * 50 / 25 = 70 in a video of 50. Multiplying first keeps the
    // whole-number division from losing frames.
    const qint64 onTrack = timecode::frameOfFields(label->fields, timecode::Counting::forTrack(trackRate, dropFrame));
    return StartTimecode{text, onTrack * videoRate / trackRate, dropFrame, videoRate};
}

/// Phones and cameras write it in the form of ISO 6709: "-33.8688+151.2093/".
std::optional<Position> position(const AVFormatContext& context)
{
    // Only decimal degrees match. The lookahead refuses a longitude with more digits, such as
    // "+00217.7", instead of reading its first three as degrees.
    static const QRegularExpression degrees(R"(^([+-]\d{1,2}(?:\.\d+)?)([+-]\d{1,3}(?:\.\d+)?)(?![\d.]))");
    for (const char* key : {"com.apple.quicktime.location.ISO6709", "location"}) {
        if (const auto match = degrees.match(tag(context.metadata, key)); match.hasMatch())
            return Position{match.captured(1).toDouble(), match.captured(2).toDouble()};
    }
    return std::nullopt;
}

} // namespace

Result<Facts> probe(const QString& path)
{
    Result<Demuxer> file = Demuxer::open(path);
    RETURN_IF_FAILED(file);
    return probe(*file);
}

Result<Facts> probe(Demuxer& file)
{
    const Error noMedia{kErrorDomain, AVERROR_STREAM_NOT_FOUND, QStringLiteral("The file holds no video or sound")};
    if (file.isStill() || !file.analyse())
        return noMedia;

    AVFormatContext& context = *file.context();
    Facts facts;
    facts.container = QString::fromUtf8(context.iformat->long_name);
    facts.duration = containerDuration(context);
    facts.bitRate = context.bit_rate;
    // A video stream without a size counts as none, so such a file can still pass for its sound.
    if (AVStream* stream = file.videoStream(); stream && stream->codecpar->width > 0 && stream->codecpar->height > 0) {
        facts.video = videoTrack(context, *stream);
        facts.duration = facts.video->duration;
        facts.timecode = startTimecode(file, *facts.video);
    }
    for (const AVStream* stream : file.streams()) {
        const AVCodecParameters& codec = *stream->codecpar;
        if (codec.codec_type == AVMEDIA_TYPE_AUDIO && codec.sample_rate > 0 && codec.ch_layout.nb_channels > 0)
            facts.audio.append(audioTrack(codec));
    }
    if (!facts.video && facts.audio.isEmpty())
        return noMedia;

    bool hasReference = false;
    // The flag tells a missing or unreadable tag from a real 0, which stands for midnight.
    const qint64 reference = tag(context.metadata, "time_reference").toLongLong(&hasReference);
    if (hasReference && reference >= 0)
        facts.timeReference = reference;
    facts.position = position(context);
    return facts;
}

bool isProtected(const QString& path)
{
    const Result<Demuxer> file = Demuxer::open(path);
    if (!file)
        return false;
    static const QList<quint32> lockedTags{MKTAG('d', 'r', 'm', 's'), MKTAG('d', 'r', 'm', 'i'),
                                           MKTAG('a', 'a', 'v', 'd')};
    for (const AVStream* stream : file->streams()) {
        if (lockedTags.contains(stream->codecpar->codec_tag) ||
            av_stream_get_side_data(stream, AV_PKT_DATA_ENCRYPTION_INIT_INFO, nullptr))
            return true;
    }
    const auto release = [](AVPacket* packet) { av_packet_free(&packet); };
    const std::unique_ptr<AVPacket, decltype(release)> first(av_packet_alloc());
    // Where the streams themselves show nothing, the first packet is asked. A failed read counts
    // as not encrypted.
    return av_read_frame(file->context(), first.get()) >= 0 &&
           av_packet_get_side_data(first.get(), AV_PKT_DATA_ENCRYPTION_INFO, nullptr);
}

} // namespace media

#include "platform/playback/WaveSampleProvider.h"

#include "platform/media/Demuxer.h"
#include "platform/media/FrameReader.h"
#include "platform/media/Probe.h"

extern "C" {
#include <libavutil/opt.h>
}

#include <bit>
#include <cmath>
#include <thread>

namespace {

using media::Owned;

Error failure(const char* message)
{
    return {media::kErrorDomain, 0, QString::fromLatin1(message)};
}

/// Gathers the highest sample of each bin, for every channel at once, in lockstep.
class Bins {
public:
    /// How samples are held: floats read as integers, as positive ones order alike and the loops are vectorised that
    /// way; or 16-bit integers, whose peaks become floats as a converter would make them.
    enum class Kind { FloatBits, Integer16 };

    /// Interleaved samples hold at most this many channels.
    static constexpr int kMostLanes = 64;

    Bins(int channels, int size, Kind kind) : m_size(size), m_kind(kind), m_highest(channels), m_peaks(channels) {}

    int channelCount() const { return int(m_peaks.size()); }
    int size() const { return m_size; }

    /// One plane of `count` samples for each channel.
    template <typename Sample>
    void addPlanar(const Sample* const* planes, int count)
    {
        for (int done = 0; done < count;) {
            const int taken = std::min(count - done, m_size - m_filled);
            for (int channel = 0; channel < channelCount(); ++channel) {
                Sample highest = 0;
                for (const Sample *sample = planes[channel] + done, *end = sample + taken; sample != end; ++sample)
                    highest = *sample > highest ? *sample : highest;
                m_highest[channel] = std::max<qint32>(m_highest[channel], highest);
            }
            done += taken;
            if ((m_filled += taken) == m_size)
                endBin();
        }
    }

    /// `count` frames of interleaved samples.
    template <typename Sample>
    void addInterleaved(const Sample* samples, int count)
    {
        // Lane l of a run belongs to channel l % channels, which keeps the inner loop free of that division.
        const int channels = channelCount();
        const int lanes = kMostLanes - kMostLanes % channels;
        while (count > 0) {
            const int taken = std::min(count, m_size - m_filled);
            std::array<Sample, kMostLanes> highest{};
            const Sample* end = samples + qsizetype(taken) * channels;
            for (; end - samples >= lanes; samples += lanes) {
                for (int lane = 0; lane < lanes; ++lane)
                    highest[lane] = samples[lane] > highest[lane] ? samples[lane] : highest[lane];
            }
            for (int lane = 0; samples != end; ++samples, ++lane)
                highest[lane] = *samples > highest[lane] ? *samples : highest[lane];
            for (int lane = 0; lane < lanes; ++lane)
                m_highest[lane % channels] = std::max<qint32>(m_highest[lane % channels], highest[lane]);
            count -= taken;
            if ((m_filled += taken) == m_size)
                endBin();
        }
    }

    /// Follows these bins with those of the samples just after them, which began on a bin of their own.
    void append(Bins&& later)
    {
        if (m_filled > 0)
            endBin();
        for (int channel = 0; channel < channelCount(); ++channel)
            m_peaks[channel].insert(m_peaks[channel].end(), later.m_peaks[channel].begin(),
                                    later.m_peaks[channel].end());
        m_highest = std::move(later.m_highest);
        m_filled = later.m_filled;
    }

    std::vector<std::vector<float>> normalizeSample()
    {
        if (m_filled > 0)
            endBin();
        for (std::vector<float>& peaks : m_peaks) {
            const auto [lowest, highest] = peaks.empty() ? std::ranges::minmax({0.0F}) : std::ranges::minmax(peaks);
            for (float& peak : peaks)
                peak = highest > 0 ? (peak - lowest) / highest : 0;
        }
        return std::move(m_peaks);
    }

private:
    void endBin()
    {
        for (int channel = 0; channel < channelCount(); ++channel) {
            const qint32 highest = std::exchange(m_highest[channel], 0);
            const float peak =
                m_kind == Kind::Integer16 ? float(highest) * (1.0F / 32768) : std::bit_cast<float>(highest);
            m_peaks[channel].push_back(std::isfinite(peak) ? peak : 0);
        }
        m_filled = 0;
    }

    int m_size;
    Kind m_kind;
    int m_filled = 0;
    std::vector<qint32> m_highest;
    std::vector<std::vector<float>> m_peaks;
};

/// Whether a frame's samples are binned as they are: their format, channels and rate are already the wanted ones.
bool isAsWanted(const AVFrame& frame, int channels, int sampleRate)
{
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool isBinned = format == AV_SAMPLE_FMT_S16 || format == AV_SAMPLE_FMT_S16P || format == AV_SAMPLE_FMT_FLT ||
                          format == AV_SAMPLE_FMT_FLTP;
    return isBinned && frame.ch_layout.nb_channels == channels && frame.sample_rate == sampleRate &&
           channels <= Bins::kMostLanes;
}

Bins::Kind binKindOf(const AVFrame& frame)
{
    const auto format = static_cast<AVSampleFormat>(frame.format);
    return format == AV_SAMPLE_FMT_S16 || format == AV_SAMPLE_FMT_S16P ? Bins::Kind::Integer16 : Bins::Kind::FloatBits;
}

/// For a frame that `isAsWanted`: `count` of its samples from the one at `skip`.
void addAsItIs(const AVFrame& frame, Bins& bins, int skip, int count)
{
    const auto interleaved = [&]<typename Sample>(Sample) {
        bins.addInterleaved(
            reinterpret_cast<const Sample*>(frame.extended_data[0]) + qsizetype(skip) * bins.channelCount(), count);
    };
    const auto planar = [&]<typename Sample>(Sample) {
        std::vector<const Sample*> planes(bins.channelCount());
        for (int channel = 0; channel < bins.channelCount(); ++channel)
            planes[channel] = reinterpret_cast<const Sample*>(frame.extended_data[channel]) + skip;
        bins.addPlanar(planes.data(), count);
    };
    switch (frame.format) {
    case AV_SAMPLE_FMT_S16:
        return interleaved(qint16());
    case AV_SAMPLE_FMT_S16P:
        return planar(qint16());
    case AV_SAMPLE_FMT_FLT:
        return interleaved(qint32());
    default:
        return planar(qint32());
    }
}

/// A sound file's packets are small by default, and the work for each would cost more than its samples.
void readLargePackets(const media::Demuxer& file)
{
    constexpr int kLargestPacket = 1 << 16; // larger ones are slower to allocate than to fill
    av_opt_set_int(file.context(), "max_size", kLargestPacket, AV_OPT_SEARCH_CHILDREN);
    // Samples that a header calls uncompressed are probed for compressed sound hidden in them: the first packet tells
    // as well as the next megabytes would, and probing those anew from each part of the file costs more than reading
    // it.
    file.context()->probesize = kLargestPacket;
}

/// One stretch of a sound that is binned as it is, from the sample `first` up to `end`.
struct Part {
    qint64 first = 0;
    qint64 end = 0;
    std::optional<Bins> bins; ///< None when the stretch could not be read exactly.
};

/// Reads a part with a demuxer of its own, so that parts may be read side by side.
void readPart(const QString& path, int streamIndex, const AVFrame& model, Bins bins, const CancelToken& cancel,
              Part& part)
{
    const Result<media::Demuxer> file = media::Demuxer::open(path);
    if (!file || streamIndex >= int(file->context()->nb_streams))
        return;
    readLargePackets(*file);
    const AVStream& stream = *file->context()->streams[streamIndex];
    const AVRational sampleTime{1, model.sample_rate};
    if (part.first > 0 &&
        av_seek_frame(file->context(), streamIndex, av_rescale_q(part.first, sampleTime, stream.time_base),
                      AVSEEK_FLAG_BACKWARD) < 0)
        return;

    media::FrameReader reader(*file->context(), stream, 1);
    qint64 position = -1;
    for (Owned<AVFrame> frame = reader.next(); frame && position < part.end; frame = reader.next()) {
        if (cancel.isCancelled() || frame->format != model.format ||
            !isAsWanted(*frame, bins.channelCount(), model.sample_rate))
            return;
        if (position < 0) {
            // Uncompressed samples are found by their place in the file; a seek that went past them is of no use.
            if (frame->best_effort_timestamp == AV_NOPTS_VALUE)
                return;
            position = av_rescale_q(frame->best_effort_timestamp, stream.time_base, sampleTime);
            if (position > part.first)
                return;
        }
        const qint64 skip = std::max<qint64>(0, part.first - position);
        const qint64 count = std::min<qint64>(frame->nb_samples, part.end - position) - skip;
        if (count > 0)
            addAsItIs(*frame, bins, int(skip), int(count));
        position += frame->nb_samples;
    }
    if (position >= part.end || part.end == std::numeric_limits<qint64>::max())
        part.bins = std::move(bins);
}

/// Bins an uncompressed sound that needs no conversion, reading its parts on several cores where it is long; none when
/// it was cancelled or could not be read.
std::optional<Bins> binAsItIs(const QString& path, const AVStream& stream, const AVFrame& first, Bins bins,
                              const CancelToken& cancel)
{
    constexpr int kMostParts = 8;
    constexpr qint64 kLeastBinsInPart = 2000;
    const bool isUncompressed =
        stream.codecpar->codec_id >= AV_CODEC_ID_PCM_S16LE && stream.codecpar->codec_id < AV_CODEC_ID_ADPCM_IMA_QT;
    const qint64 total = stream.duration == AV_NOPTS_VALUE || !isUncompressed
                             ? 0
                             : av_rescale_q(stream.duration, stream.time_base, {1, first.sample_rate});
    const qint64 binsInAll = total / bins.size();
    const int parts = int(std::clamp<qint64>(binsInAll / kLeastBinsInPart, 1,
                                             std::min<int>(kMostParts, int(std::thread::hardware_concurrency()))));

    std::vector<Part> stretches(parts);
    const qint64 binsInPart = (binsInAll + parts - 1) / parts;
    for (int index = 0; index < parts; ++index) {
        stretches[index].first = index * binsInPart * bins.size();
        stretches[index].end =
            index + 1 < parts ? (index + 1) * binsInPart * bins.size() : std::numeric_limits<qint64>::max();
    }
    std::vector<std::jthread> readers;
    for (int index = 1; index < parts; ++index)
        readers.emplace_back([&, index] { readPart(path, stream.index, first, bins, cancel, stretches[index]); });
    readPart(path, stream.index, first, bins, cancel, stretches[0]);
    readers.clear();

    if (parts > 1 && !cancel.isCancelled() &&
        !std::ranges::all_of(stretches, [](const Part& p) { return bool(p.bins); })) {
        // A file shorter than its header says: read it in one go.
        stretches.resize(1);
        stretches[0] = {.end = std::numeric_limits<qint64>::max()};
        readPart(path, stream.index, first, bins, cancel, stretches[0]);
    }
    // A cancelled read may have ended some parts and not others.
    if (cancel.isCancelled() || !std::ranges::all_of(stretches, [](const Part& p) { return bool(p.bins); }))
        return std::nullopt;
    for (size_t index = 1; index < stretches.size(); ++index)
        stretches[0].bins->append(std::move(*stretches[index].bins));
    return std::move(stretches[0].bins);
}

/// From the frame's format to one plane of floats for each channel.
Owned<SwrContext> converterFor(AVFrame& frame, int channels, int sampleRate)
{
    AVChannelLayout wanted = frame.ch_layout;
    if (channels != wanted.nb_channels)
        av_channel_layout_default(&wanted, channels);
    SwrContext* made = nullptr;
    swr_alloc_set_opts2(&made, &wanted, AV_SAMPLE_FMT_FLTP, sampleRate, &frame.ch_layout,
                        static_cast<AVSampleFormat>(frame.format), frame.sample_rate, 0, nullptr);
    Owned<SwrContext> converter(made);
    return converter && swr_init(made) >= 0 ? std::move(converter) : nullptr;
}

} // namespace

int WaveSampleProvider::binSize(double duration)
{
    return duration < 60 ? 2 : duration < 600 ? 50 : duration < 1200 ? 500 : 5000;
}

Result<WaveSampleProvider> WaveSampleProvider::createSampleData(const QString& path, const Format& format,
                                                                const CancelToken& cancel)
{
    const Result<media::Demuxer> file = media::Demuxer::open(path);
    if (!file)
        return failure("Cannot open audio file");
    const QList<AVStream*> streams = file->streams();
    const auto stream = std::ranges::find(streams, AVMEDIA_TYPE_AUDIO, [](auto* s) { return s->codecpar->codec_type; });
    if (stream == streams.end())
        return failure("Cannot get audio file properties");

    readLargePackets(*file);
    media::FrameReader reader(*file->context(), **stream, 1);
    Owned<AVFrame> frame = reader.next();
    if (!frame)
        return failure("Cannot read audio file");
    const auto formatOf = [](const AVFrame& f) { return std::pair(f.format, f.ch_layout.nb_channels); };
    const auto firstFormat = formatOf(*frame);
    const int channels = format.channels > 0 ? format.channels : frame->ch_layout.nb_channels;
    const int sampleRate = format.sampleRate > 0 ? format.sampleRate : frame->sample_rate;
    const bool isAsItIs = isAsWanted(*frame, channels, sampleRate);
    const auto converter = isAsItIs ? nullptr : converterFor(*frame, channels, sampleRate);
    if (!isAsItIs && !converter)
        return failure("Cannot convert audio file to PCM format");

    Bins bins(channels, binSize(format.duration), isAsItIs ? binKindOf(*frame) : Bins::Kind::FloatBits);
    if (isAsItIs) {
        std::optional<Bins> binned = binAsItIs(path, **stream, *frame, std::move(bins), cancel);
        if (cancel.isCancelled())
            return Error::cancelled();
        if (!binned)
            return failure("Cannot read audio file");
        WaveSampleProvider provider;
        provider.m_peaks = binned->normalizeSample();
        return provider;
    }
    std::vector<qint32> samples;
    std::vector<qint32*> planes(channels);
    for (; frame; frame = reader.next()) {
        if (cancel.isCancelled())
            return Error::cancelled();
        if (formatOf(*frame) != firstFormat)
            return failure("Cannot read audio file");
        const int room = FFALIGN(swr_get_out_samples(converter.get(), frame->nb_samples), 16);
        samples.resize(std::max(samples.size(), size_t(room) * channels));
        for (int channel = 0; channel < channels; ++channel)
            planes[channel] = samples.data() + size_t(room) * channel;
        const int count = swr_convert(converter.get(), reinterpret_cast<uint8_t**>(planes.data()), room,
                                      const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        bins.addPlanar(planes.data(), std::max(count, 0));
    }

    WaveSampleProvider provider;
    provider.m_peaks = bins.normalizeSample();
    return provider;
}

std::vector<float> WaveSampleProvider::dataForResolution(int resolution, int channel) const
{
    std::vector<float> reduced;
    if (m_peaks.empty() || resolution <= 0)
        return reduced;
    const std::vector<float>& peaks = m_peaks[channel >= 0 && channel < channelCount() ? channel : 0];
    const size_t group = peaks.size() / size_t(resolution) + 1;
    for (size_t first = 0; first < peaks.size(); first += group)
        reduced.push_back(*std::max_element(&peaks[first], peaks.data() + std::min(first + group, peaks.size())));
    return reduced;
}

#include "platform/playback/WaveSampleProvider.h"

#include "platform/media/Demuxer.h"
#include "platform/media/FrameReader.h"
#include "platform/media/Probe.h"

#include <bit>
#include <cmath>

namespace {

using media::Owned;

Error failure(const char* message)
{
    return {media::kErrorDomain, 0, QString::fromLatin1(message)};
}

/// Gathers the highest sample of each bin of one channel.
class Bins {
public:
    explicit Bins(int size) : m_size(size) {}

    /// The samples are floats, read as integers: positive ones order alike, and this way the loop is vectorised.
    void add(const qint32* samples, int count)
    {
        while (count > 0) {
            const int taken = std::min(count, m_size - m_filled);
            qint32 highest = m_highest;
            for (const qint32* end = samples + taken; samples != end; ++samples)
                highest = *samples > highest ? *samples : highest;
            m_highest = highest;
            count -= taken;
            if ((m_filled += taken) == m_size)
                endBin();
        }
    }

    std::vector<float> normalizeSample()
    {
        if (m_filled > 0)
            endBin();
        const auto [lowest, highest] = m_peaks.empty() ? std::ranges::minmax({0.0F}) : std::ranges::minmax(m_peaks);
        for (float& peak : m_peaks)
            peak = highest > 0 ? (peak - lowest) / highest : 0;
        return std::move(m_peaks);
    }

private:
    void endBin()
    {
        const auto peak = std::bit_cast<float>(m_highest);
        m_peaks.push_back(std::isfinite(peak) ? peak : 0);
        m_highest = m_filled = 0;
    }

    int m_size;
    int m_filled = 0;
    qint32 m_highest = 0;
    std::vector<float> m_peaks;
};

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

    media::FrameReader reader(*file->context(), **stream, 1);
    Owned<AVFrame> frame = reader.next();
    if (!frame)
        return failure("Cannot read audio file");
    const auto formatOf = [](const AVFrame& f) { return std::pair(f.format, f.ch_layout.nb_channels); };
    const auto firstFormat = formatOf(*frame);
    const int channels = format.channels > 0 ? format.channels : frame->ch_layout.nb_channels;
    const auto converter =
        converterFor(*frame, channels, format.sampleRate > 0 ? format.sampleRate : frame->sample_rate);
    if (!converter)
        return failure("Cannot convert audio file to PCM format");

    std::vector<Bins> bins(channels, Bins(binSize(format.duration)));
    std::vector<qint32> samples;
    std::vector<uint8_t*> planes(channels);
    for (; frame; frame = reader.next()) {
        if (cancel.isCancelled())
            return Error::cancelled();
        if (formatOf(*frame) != firstFormat)
            return failure("Cannot read audio file");
        const int room = FFALIGN(swr_get_out_samples(converter.get(), frame->nb_samples), 16);
        samples.resize(std::max(samples.size(), size_t(room) * channels));
        for (int channel = 0; channel < channels; ++channel)
            planes[channel] = reinterpret_cast<uint8_t*>(samples.data() + size_t(room) * channel);
        const int count = swr_convert(converter.get(), planes.data(), room,
                                      const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        for (int channel = 0; channel < channels; ++channel)
            bins[channel].add(samples.data() + size_t(room) * channel, count);
    }

    WaveSampleProvider provider;
    for (Bins& channel : bins)
        provider.m_peaks.push_back(channel.normalizeSample());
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

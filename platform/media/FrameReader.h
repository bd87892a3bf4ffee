#pragma once

// For source files that decode by themselves: it brings in libavcodec's headers.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <memory>

namespace media {

struct Releaser {
    void operator()(AVCodecContext* decoder) const { avcodec_free_context(&decoder); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
    void operator()(SwrContext* converter) const { swr_free(&converter); }
};

template <typename T>
using Owned = std::unique_ptr<T, Releaser>;

/// Null when the stream can't be decoded. With 0 threads it uses every core.
inline Owned<AVCodecContext> openDecoder(const AVStream& stream, int threads)
{
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    Owned<AVCodecContext> decoder(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0)
        return nullptr;
    decoder->thread_count = threads;
    decoder->pkt_timebase = stream.time_base;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "apply_trc", "iec61966_2_1", 0); // OpenEXR is linear, and would look far too dark.
    const int status = avcodec_open2(decoder.get(), codec, &options);
    av_dict_free(&options);
    return status < 0 ? nullptr : std::move(decoder);
}

/// The frames of one stream in the order in which they are shown.
class FrameReader {
public:
    FrameReader(AVFormatContext& file, const AVStream& stream, int threads)
        : m_file(file), m_streamIndex(stream.index), m_decoder(openDecoder(stream, threads))
    {}

    /// Null at the end.
    Owned<AVFrame> next()
    {
        Owned<AVFrame> frame(av_frame_alloc());
        while (m_decoder && m_failures < kMostFailures) {
            const int status = avcodec_receive_frame(m_decoder.get(), frame.get());
            if (status == 0)
                return frame;
            if (status == AVERROR_EOF)
                break;
            if (status != AVERROR(EAGAIN) || !feed())
                ++m_failures;
        }
        return nullptr;
    }

private:
    /// A stream may begin with some packets that can't be decoded, but a ruined file must not be read to its end.
    static constexpr int kMostFailures = 300;

    bool feed()
    {
        const Owned<AVPacket> packet(av_packet_alloc());
        while (av_read_frame(&m_file, packet.get()) >= 0) {
            if (packet->stream_index == m_streamIndex)
                return avcodec_send_packet(m_decoder.get(), packet.get()) >= 0;
            av_packet_unref(packet.get());
        }
        return avcodec_send_packet(m_decoder.get(), nullptr) >= 0;
    }

    AVFormatContext& m_file;
    const int m_streamIndex;
    const Owned<AVCodecContext> m_decoder;
    int m_failures = 0;
};

} // namespace media

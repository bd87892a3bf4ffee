/*
 * Reads clips through FFmpeg and records what it finds in SQLite. A probe opens a container and
 * copies its facts; a thumbnail goes on to decode a picture from the same opened file, scale it
 * and encode it as a JPEG. The import runs thumbnails on several threads, which claim clips from a
 * shared counter and leave each result in that clip's slot, while the calling thread takes the
 * slots in order and inserts a row for each. Failures travel up as results, and the first in clip
 * order ends the import.
 */
#include "bench/Media.h"

#include "bench/Catalog.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/sqlite/Database.h"

#include <QJsonDocument>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace bench {
namespace {

constexpr int kThumbnailSide = 300;
constexpr int kJpegQuality = 4; ///< The encoder's quantiser: 2 is best, 31 worst.

// The pointer's type picks the overload. FFmpeg's functions that take an address null the pointer
// they are given, which here is only the parameter's copy.
struct Releaser {
    void operator()(AVFormatContext* file) const { avformat_close_input(&file); }
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

template <typename T>
using Owned = std::unique_ptr<T, Releaser>;

Error failure(const QString& what, const QString& path)
{
    return Error{QStringLiteral("Bench"), 1, QStringLiteral("%1: %2").arg(what, path)};
}

Result<Owned<AVFormatContext>> open(const QString& path)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return failure("can't open", path);
    // Ownership starts only here, as avformat_open_input allocates the context itself and frees it
    // when it fails.
    Owned<AVFormatContext> file(raw);
    if (avformat_find_stream_info(file.get(), nullptr) < 0)
        return failure("can't probe", path);
    return file;
}

ClipFacts factsOf(const QString& path, const AVFormatContext& file)
{
    ClipFacts facts{.path = path, .durationMicroseconds = file.duration, .streamCount = int(file.nb_streams)};
    for (unsigned index = 0; index < file.nb_streams; ++index) {
        const AVCodecParameters& codec = *file.streams[index]->codecpar;
        // The first video stream with a width gives the size; without one it stays 0 by 0.
        if (codec.codec_type == AVMEDIA_TYPE_VIDEO && facts.width == 0) {
            facts.width = codec.width;
            facts.height = codec.height;
        }
    }
    return facts;
}

// Feeds the stream's packets to a decoder until a picture comes out, which moves the file's read
// position. Null means that no decoder fits, a call failed or the stream held no picture.
Owned<AVFrame> firstFrame(AVFormatContext& file, const AVStream& stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    Owned<AVCodecContext> decoder(avcodec_alloc_context3(codec));
    if (!codec || avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0)
        return nullptr;
    // Must be set before the decoder opens. Frame threading would hold back the first picture, and
    // the import already works on several clips at once.
    decoder->thread_count = 1;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return nullptr;
    Owned<AVFrame> frame(av_frame_alloc());
    Owned<AVPacket> packet(av_packet_alloc());
    while (av_read_frame(&file, packet.get()) >= 0) {
        const bool ours = packet->stream_index == stream.index;
        const int sent = ours ? avcodec_send_packet(decoder.get(), packet.get()) : 0;
        // The packet is released on every path, before the result is looked at, as av_read_frame
        // fills it anew each time.
        av_packet_unref(packet.get());
        if (sent < 0)
            return nullptr;
        // Any other result, such as a request for more input, leads on to the next packet.
        if (ours && avcodec_receive_frame(decoder.get(), frame.get()) == 0)
            return frame;
    }
    // A null packet drains the decoder, which may hold back a short clip's only picture until it
    // knows that the stream has ended.
    avcodec_send_packet(decoder.get(), nullptr);
    return avcodec_receive_frame(decoder.get(), frame.get()) == 0 ? std::move(frame) : nullptr;
}

Result<> writeJpeg(const AVFrame& source, const QString& path)
{
    const int shorter = std::min(source.width, source.height);
    // Rounds up to even sides, as 4:2:0 halves the chroma planes. For 1920 by 1080 the width is
    // 1920 * 300 / 1080 = 533, made 534, and the height stays 300.
    const int width = (source.width * kThumbnailSide / shorter + 1) & ~1;
    const int height = (source.height * kThumbnailSide / shorter + 1) & ~1;
    const Owned<SwsContext> scaler(sws_getContext(source.width, source.height, AVPixelFormat(source.format), width,
                                                  height, AV_PIX_FMT_YUVJ420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
    Owned<AVFrame> scaled(av_frame_alloc());
    // av_frame_get_buffer sizes its allocation from these three fields, so they come first.
    scaled->format = AV_PIX_FMT_YUVJ420P;
    scaled->width = width;
    scaled->height = height;
    if (!scaler || av_frame_get_buffer(scaled.get(), 0) < 0 ||
        sws_scale(scaler.get(), source.data, source.linesize, 0, source.height, scaled->data, scaled->linesize) <= 0)
        return failure("can't scale", path);

    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    Owned<AVCodecContext> encoder(avcodec_alloc_context3(codec));
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUVJ420P;
    encoder->time_base = {1, 25};
    // With this flag the encoder keeps a fixed quantiser, given in lambda units, hence the factor
    // below. The frame carries the same value.
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->global_quality = FF_QP2LAMBDA * kJpegQuality;
    scaled->quality = encoder->global_quality;
    Owned<AVPacket> packet(av_packet_alloc());
    // One frame in gives one packet out, a complete JPEG, so the encoder needs no draining and the
    // bytes go to the file as they are.
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0 || avcodec_send_frame(encoder.get(), scaled.get()) < 0 ||
        avcodec_receive_packet(encoder.get(), packet.get()) < 0)
        return failure("can't encode", path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char*>(packet->data), packet->size) < 0)
        return failure("can't write", path);
    return {};
}

} // namespace

Result<ClipFacts> probeClip(const QString& path)
{
    const auto file = open(path);
    RETURN_IF_FAILED(file);
    return factsOf(path, **file);
}

Result<ClipFacts> thumbnailClip(const QString& path, const QString& jpegPath)
{
    const auto file = open(path);
    RETURN_IF_FAILED(file);
    const int index = av_find_best_stream(file->get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return failure("no video", path);
    const Owned<AVFrame> frame = firstFrame(**file, *(*file)->streams[index]);
    if (!frame)
        return failure("can't decode", path);
    RETURN_IF_FAILED(writeJpeg(*frame, jpegPath));
    // The facts come from the container's stream parameters, so the packets already consumed make
    // no difference.
    return factsOf(path, **file);
}

int mediaThreads()
{
    // At least one, even on a single core: with no reader, the import would wait forever for its
    // first slot.
    return std::max(1, QThread::idealThreadCount() - 1);
}

Result<> importFloor(const QStringList& clips, const QString& thumbnailFolder, const QString& databasePath)
{
    // The media are read ahead on the threads; this one stores each clip's record as soon as its facts are there.
    std::vector<std::optional<Result<ClipFacts>>> read(size_t(clips.size()));
    std::mutex mutex;
    std::condition_variable oneRead;
    std::atomic<qsizetype> next = 0;
    // Declared after the state that the threads use, so that on return they are joined before it
    // is destroyed.
    std::vector<std::jthread> readers;
    for (int thread = 0; thread < mediaThreads(); ++thread) {
        readers.emplace_back([&] {
            // The atomic increment hands each index to one thread only, and a thread ends once the
            // counter has passed the last clip.
            for (qsizetype clip; (clip = next++) < clips.size();) {
                auto facts =
                    thumbnailClip(clips[clip], paths::join(thumbnailFolder, paths::fileName(clips[clip]) + ".jpg"));
                const std::scoped_lock lock(mutex);
                read[size_t(clip)] = std::move(facts);
                oneRead.notify_all();
            }
        });
    }
    // On an early return this runs before the threads are joined, so each finishes at most the
    // clip it is on and claims no other.
    const auto stopReading = qScopeGuard([&] { next = clips.size(); });

    files::discard(databasePath);
    // Each record is on the disk before the next is stored, as each of the catalog's is.
    const auto database = sqlite::Database::open(databasePath, sqlite::Database::Durability::SurvivesPowerLoss);
    RETURN_IF_FAILED(database);
    RETURN_IF_FAILED((*database)->executeScript("CREATE TABLE assets (id TEXT PRIMARY KEY, body BLOB NOT NULL)"));
    for (qsizetype number = 0; number < clips.size(); ++number) {
        std::unique_lock lock(mutex);
        // Clips may finish in any order: if clip 2 is read before clip 0, it stays in its slot
        // until its turn. The predicate also covers a slot filled before the wait began.
        oneRead.wait(lock, [&] { return read[size_t(number)].has_value(); });
        const Result<ClipFacts> facts = *read[size_t(number)];
        // The result was copied under the lock, so the readers can store theirs during the slow
        // write to disk.
        lock.unlock();
        // A failed clip stops the import here, with the records of the clips before it already
        // stored.
        RETURN_IF_FAILED(facts);
        QVariantMap record = asset(int(number));
        record.insert("importfrompath", facts->path);
        record.insert("mediainfo", QVariantMap{{"duration", facts->durationMicroseconds},
                                               {"width", facts->width},
                                               {"height", facts->height},
                                               {"streams", facts->streamCount}});
        RETURN_IF_FAILED((*database)->execute("INSERT INTO assets (id, body) VALUES (?, ?)",
                                              {record.value("_id"), QJsonDocument::fromVariant(record).toJson()}));
    }
    return {};
}

} // namespace bench

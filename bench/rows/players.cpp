// rows: player-seek play-h264 play-prores play-uhd waveform
// uses: platform-playback test-media PkgConfig::ffmpeg

#include "bench/Bench.h"
#include "platform/Files.h"
#include "platform/media/Demuxer.h"
#include "platform/media/FrameReader.h"
#include "platform/playback/DXMoviePlayer.h"
#include "platform/playback/WaveSampleProvider.h"
#include "tests/media/TestMedia.h"
#include "tests/support/TestSupport.h"

namespace {

/// Scattered over two groups of 250 frames.
constexpr int kTargets[] = {437, 120, 301, 249, 60, 380, 190, 499};

/// Makes a fixture unless an earlier run has, in a way that leaves no half of one behind.
Result<QString> cached(const QString& name, const std::function<void(const QString&)>& make)
{
    const QString path = bench::cachePath(name);
    // The name alone decides whether a fixture is made again, so a changed recipe needs a new name
    // or the file of an earlier run is still used.
    if (!files::isFile(path)) {
        // The file is made under another name and takes its real one only after make has returned,
        // so an interrupted run leaves nothing that the check above would accept.
        const QString draft = files::temporarySibling(path);
        make(draft);
        RETURN_IF_FAILED(files::rename(draft, path, files::IfExists::Replace));
    }
    return path;
}

/// How an engineer seeks exactly with libavcodec: one decoder, kept from seek to seek and flushed after each, decoding
/// from the key frame before the target up to it.
class BareSeeker {
public:
    // Only references to the demuxer's context and stream are kept, so the demuxer must outlive
    // this object.
    explicit BareSeeker(media::Demuxer& file)
        : m_file(*file.context()), m_stream(*file.videoStream()), m_decoder(media::openDecoder(m_stream, 0)),
          m_packet(av_packet_alloc()), m_frame(av_frame_alloc())
    {}

    Result<> seekAll()
    {
        for (const int target : kTargets)
            RETURN_IF_FAILED(bench::expect(seek(target), "the decoder reaches the frame"));
        return {};
    }

private:
    bool seek(int target)
    {
        // The frame number becomes a timestamp in the stream's own units, counted from zero. At 25
        // frames a second and a time base of 1/12800, frame 437 is 437 * 512 = 223744.
        const qint64 time = av_rescale_q(target, av_inv_q(m_stream.r_frame_rate), m_stream.time_base);
        // The backward flag lands on a key frame at or before the target. Landing after it would
        // make the loop below accept a later frame as the target.
        if (!m_decoder || av_seek_frame(&m_file, m_stream.index, time, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        // Flushing drops the frames and references of the old position. It also ends draining: a
        // decoder that has been sent the null packet takes no more input until it is flushed.
        avcodec_flush_buffers(m_decoder.get());
        // Frames are taken out until the decoder asks for input, and only then is one packet sent,
        // so the send never meets a full decoder.
        for (bool isDrained = false;;) {
            const int status = avcodec_receive_frame(m_decoder.get(), m_frame.get());
            if (status == 0 && m_frame->best_effort_timestamp >= time)
                return true;
            if (status == 0)
                continue; // a frame before the target
            // End of stream and real errors both end the search, as does a request for input once
            // there is none left to give.
            if (status != AVERROR(EAGAIN) || isDrained)
                return false;
            // The decoder wants another packet of the stream.
            int read = 0;
            // Packets of other streams are released as they are passed over. The loop ends holding
            // a packet of this stream, or with a negative result at the end of the file or on an
            // error.
            while ((read = av_read_frame(&m_file, m_packet.get())) >= 0 && m_packet->stream_index != m_stream.index)
                av_packet_unref(m_packet.get());
            isDrained = read < 0;
            // The null packet makes the decoder give up the frames it holds back for reordering. A
            // target near the end, such as 499 of 500 frames, may come out only this way.
            const int sent = avcodec_send_packet(m_decoder.get(), isDrained ? nullptr : m_packet.get());
            av_packet_unref(m_packet.get());
            if (sent < 0)
                return false;
        }
    }

    AVFormatContext& m_file;
    AVStream& m_stream;
    // Members are initialised in the order of their declaration, so the decoder must stay below
    // the stream it is opened from.
    const media::Owned<AVCodecContext> m_decoder;
    const media::Owned<AVPacket> m_packet;
    const media::Owned<AVFrame> m_frame;
};

Result<> seekWithPlayer(DXMoviePlayer& player)
{
    for (const int target : kTargets) {
        // Each target has its own loop, which is also the context of the connection and the timer.
        // Its destruction drops both, so neither can end the wait for a later target.
        QEventLoop loop;
        // The number is read from the picture itself, so pictures of other frames that come up on
        // the way don't end the wait.
        QObject::connect(&player, &DXMoviePlayer::pictureChanged, &loop, [&](const QImage& picture) {
            if (testmedia::frameNumberIn(picture) == target)
                loop.quit();
        });
        // The exit code tells the two endings apart: quit() gives 0 for the frame, and the timeout
        // gives 1, which fails the check below.
        QTimer::singleShot(60s, &loop, [&] { loop.exit(1); });
        player.seek(target);
        RETURN_IF_FAILED(bench::expect(loop.exec() == 0, "the player shows the frame"));
    }
    return {};
}

Result<> measureSeek()
{
    const auto clip = cached("long-gop-1080p.mp4", [](const QString& path) {
        testmedia::makeNumberedClip(
            path, {.size = {1920, 1080}, .frames = 500, .extraArguments = {"-preset", "veryfast", "-b:v", "20M"}});
    });
    RETURN_IF_FAILED(clip);
    Result<media::Demuxer> file = media::Demuxer::open(*clip);
    RETURN_IF_FAILED(file);
    file->analyse();
    DXMoviePlayer player;
    player.setViewport({1280, 720});
    player.load(QUrl::fromLocalFile(*clip), DXMoviePlayer::Content::Video);
    // Loading is waited for here, which keeps it out of the measured seeks.
    RETURN_IF_FAILED(bench::expect(support::waitUntil([&] { return player.isReady(); }), "the clip loads"));

    BareSeeker bare(*file);
    const auto measured =
        bench::inTurns({[&] { return seekWithPlayer(player); }}, {[&] { return bare.seekAll(); }}, bench::kLeastRuns);
    RETURN_IF_FAILED(measured);
    // Each run makes all eight seeks, so both medians are divided by eight to give the cost of
    // one: a run of 400 becomes 50.
    bench::report("player-seek", measured->value / std::size(kTargets), measured->floor / std::size(kTargets), 1.3);
    return {};
}

/// The row is the movie's frames beside those that were shown: 1 when none is dropped.
Result<> measurePlay(const QString& row, testmedia::Codec codec)
{
    constexpr int kFrames = 200;
    const auto clip = cached(row + ".mov", [&](const QString& path) {
        testmedia::makeNumberedClip(path, {.size = {1920, 1080}, .frames = kFrames, .codec = codec});
    });
    RETURN_IF_FAILED(clip);
    DXMoviePlayer player;
    QEventLoop loop;
    // A set counts a frame once however often its picture comes up, so repeats can't hide dropped
    // frames.
    QSet<int> shown;
    QObject::connect(&player, &DXMoviePlayer::pictureChanged, &loop,
                     [&](const QImage& picture) { shown.insert(testmedia::frameNumberIn(picture)); });
    QObject::connect(&player, &DXMoviePlayer::playedToEnd, &loop, &QEventLoop::quit);
    player.load(QUrl::fromLocalFile(*clip), DXMoviePlayer::Content::Video);
    // The connection is made before loading and the first picture is awaited here, so a frame
    // shown before playback counts too. It also keeps the count below from being zero.
    RETURN_IF_FAILED(
        bench::expect(support::waitUntil([&] { return player.isReady() && !shown.isEmpty(); }), "the clip loads"));

    QTimer::singleShot(60s, &loop, [&] { loop.exit(1); });
    player.setRate(1);
    RETURN_IF_FAILED(bench::expect(loop.exec() == 0, "the clip plays to its end"));
    // The last picture may arrive after the signal of the end. If it doesn't come within a second,
    // it simply counts as dropped: 199 shown gives 200 / 199, about 1.005.
    std::ignore = support::waitUntil([&] { return shown.contains(kFrames - 1); }, 1s);
    bench::report(row, kFrames, static_cast<double>(shown.size()), 1);
    return {};
}

/// The row is the frames that were not shown on time by the wall clock, beside the frames of the movie: 0 when each
/// came up within a frame of its time, counted from the first.
Result<> measurePlayOnTime()
{
    constexpr int kFrames = 250;
    // Every deadline below is worked out from this, so it must match the frame rate of the
    // fixture.
    constexpr double kFrameSeconds = 1 / 25.0;
    const auto clip = cached("play-uhd.mov", [&](const QString& path) {
        testmedia::makeNumberedClip(path, {.size = {3840, 2160},
                                           .frames = kFrames,
                                           .codec = testmedia::Codec::ProRes,
                                           .extraArguments = {"-profile:v", "3"}});
    });
    RETURN_IF_FAILED(clip);
    DXMoviePlayer player;
    player.setViewport({1920, 1080});
    QEventLoop loop;
    QElapsedTimer clock;
    QHash<int, double> shownAt;
    QObject::connect(&player, &DXMoviePlayer::pictureChanged, &loop, [&](const QImage& picture) {
        // The clock is invalid until it is started, so pictures that come up while loading get no
        // time.
        if (clock.isValid())
            shownAt.insert(testmedia::frameNumberIn(picture), clock.nsecsElapsed() / 1e9);
    });
    QObject::connect(&player, &DXMoviePlayer::playedToEnd, &loop, &QEventLoop::quit);
    player.load(QUrl::fromLocalFile(*clip), DXMoviePlayer::Content::Video);
    RETURN_IF_FAILED(bench::expect(support::waitUntil([&] { return player.isReady(); }), "the clip loads"));
    support::settle();

    QTimer::singleShot(60s, &loop, [&] { loop.exit(1); });
    // The clock starts before playback, as a picture that arrived before it would be left out and
    // count as late.
    clock.start();
    player.setRate(1);
    RETURN_IF_FAILED(bench::expect(loop.exec() == 0, "the clip plays to its end"));
    std::ignore = support::waitUntil([&] { return shownAt.contains(kFrames - 1); }, 1s);
    // The time of frame 0 is worked back from frame 1, because frame 0 may be on screen before the
    // clock starts. The player's delay in starting therefore makes no frame late.
    const double start = shownAt.value(1, qQNaN()) - kFrameSeconds;
    int late = 0;
    // A frame may come up to one frame after its due time. If frame 1 came at 0.10 s, the start is
    // 0.06 s, so frame 10 is due at 0.46 s and late after 0.50 s. A frame never shown is late too.
    for (int frame = 1; frame < kFrames; ++frame)
        late += !shownAt.contains(frame) || shownAt[frame] > start + (frame + 1) * kFrameSeconds;
    bench::report("play-uhd", late, kFrames, 0.02);
    return {};
}

/// What an engineer would write for a 16-bit WAV: one read of its samples in large blocks, keeping the lowest and
/// the highest sample of each channel in every bucket of `bucket` frames. Gives the number of buckets.
Result<qint64> minMaxOfWave(const QString& path, int bucket)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Error{"Bench", 1, "Can't open " + path};
    // Copies up to four bytes into a zeroed number, so a two-byte field leaves the upper half
    // zero. This relies on a little-endian machine, as the fields of a WAV are little-endian.
    const auto word = [](const char* bytes, int size) {
        quint32 value = 0;
        std::memcpy(&value, bytes, size);
        return value;
    };
    RETURN_IF_FAILED(bench::expect(file.read(12).startsWith("RIFF"), "a RIFF file"));
    int channels = 0;
    qint64 dataSize = -1;
    // Chunks are walked until the data chunk, which leaves the file at its first sample. The
    // format chunk must come before it, or channels stays 0 and the check below fails.
    while (dataSize < 0 && !file.atEnd()) {
        const QByteArray header = file.read(8);
        RETURN_IF_FAILED(bench::expect(header.size() == 8, "a whole chunk header"));
        // The size leaves out the padding byte that follows a chunk of odd length, hence the
        // rounding up to even below: 15 becomes 16, and 18 stays 18.
        const quint32 size = word(header.constData() + 4, 4);
        if (header.startsWith("data"))
            dataSize = size;
        else if (header.startsWith("fmt "))
            channels = int(word(file.read((size + 1) & ~1U).constData() + 2, 2));
        else
            file.skip((size + 1) & ~1U);
    }
    RETURN_IF_FAILED(bench::expect(channels > 0 && dataSize > 0, "16-bit samples"));

    const qint64 frameBytes = qint64(channels) * 2;
    // The block holds 512 whole buckets, so no bucket is split between two reads.
    std::vector<qint16> block(size_t(bucket) * channels * 512);
    // Lane l of a run of interleaved samples belongs to channel l % channels, which lets the loop be vectorised.
    constexpr int kMostLanes = 64;
    // The largest multiple of the channel count within 64, for at most 64 channels: 2 channels use
    // 64 lanes, 6 use 60. A multiple keeps each lane on the same channel from one stride to the
    // next.
    const int lanes = kMostLanes - kMostLanes % channels;
    std::array<qint16, kMostLanes> lowest{}, highest{};
    std::vector<qint16> bucketLowest(channels), bucketHighest(channels);
    qint64 buckets = 0;
    for (qint64 left = dataSize / frameBytes; left > 0;) {
        const qint64 frames = std::min<qint64>(left, qint64(block.size()) / channels);
        RETURN_IF_FAILED(
            bench::expect(file.read(reinterpret_cast<char*>(block.data()), frames * frameBytes) == frames * frameBytes,
                          "all the samples"));
        for (qint64 first = 0; first < frames; first += bucket, ++buckets) {
            // Both extremes start from zero, so a bucket's range always takes in zero: samples
            // from 5 to 9 give 0 and 9.
            lowest.fill(0);
            highest.fill(0);
            const qint16* sample = block.data() + first * channels;
            // This counts samples, not frames, and is smaller for a last bucket that the sound
            // doesn't fill. Such a bucket still counts as one.
            const qint64 count = std::min<qint64>(bucket, frames - first) * channels;
            qint64 done = 0;
            for (; done + lanes <= count; done += lanes, sample += lanes) {
                for (int lane = 0; lane < lanes; ++lane) {
                    lowest[lane] = std::min(lowest[lane], sample[lane]);
                    highest[lane] = std::max(highest[lane], sample[lane]);
                }
            }
            // Fewer samples than lanes are left. The strides above covered whole frames, so the
            // rest begins with the first channel again at lane 0.
            for (int lane = 0; done < count; ++done, ++lane, ++sample) {
                lowest[lane] = std::min(lowest[lane], *sample);
                highest[lane] = std::max(highest[lane], *sample);
            }
            std::ranges::fill(bucketLowest, 0);
            std::ranges::fill(bucketHighest, 0);
            // The lanes are folded into their channels: with 6 channels, lanes 0, 6, 12 and so on
            // up to 54 all go to channel 0.
            for (int lane = 0; lane < lanes; ++lane) {
                bucketLowest[lane % channels] = std::min(bucketLowest[lane % channels], lowest[lane]);
                bucketHighest[lane % channels] = std::max(bucketHighest[lane % channels], highest[lane]);
            }
        }
        left -= frames;
    }
    return buckets;
}

Result<> measureWaveform()
{
    constexpr double kHour = 3600;
    const auto sound = cached("hour.wav", [](const QString& path) { testmedia::makeSound(path, {.seconds = kHour}); });
    RETURN_IF_FAILED(sound);
    // The floor takes its bucket size from the provider, so that both sides divide the hour alike.
    const int bucket = WaveSampleProvider::binSize(kHour);
    const auto readOnce = [&]() -> Result<> {
        const auto buckets = minMaxOfWave(*sound, bucket);
        RETURN_IF_FAILED(buckets);
        // The count must be exact: 3600 * 48000 is 172,800,000 frames, divided by the bucket. A
        // shortened sound would fail here instead of passing for a fast read.
        return bench::expect(*buckets == qint64(kHour) * 48000 / bucket, "a bucket for every part of the hour");
    };
    const auto makeWaveform = [&]() -> Result<> {
        const auto samples = WaveSampleProvider::createSampleData(*sound, {2, 48000, kHour});
        RETURN_IF_FAILED(samples);
        return bench::expect(samples->dataForResolution(2000, 1).size() == 1920, "the whole hour is in the waveform");
    };
    const auto measured = bench::inTurns({makeWaveform}, {readOnce}, bench::kLeastRuns);
    RETURN_IF_FAILED(measured);
    bench::report("waveform", measured->value, measured->floor, 2);
    return {};
}

} // namespace

// Rows run one after another, and the first failure ends the run, so the rows after it are not
// measured.
Result<> bench::run()
{
    if (wants("player-seek"))
        RETURN_IF_FAILED(measureSeek());
    if (wants("play-h264"))
        RETURN_IF_FAILED(measurePlay("play-h264", testmedia::Codec::H264));
    if (wants("play-prores"))
        RETURN_IF_FAILED(measurePlay("play-prores", testmedia::Codec::ProRes));
    if (wants("play-uhd"))
        RETURN_IF_FAILED(measurePlayOnTime());
    return wants("waveform") ? measureWaveform() : Result<>();
}

/*
 * Shows pictures backwards from a queue that a timer empties and batch decodes refill. A tick
 * first starts the decode of the batch before, if the queue runs low and none is under way, then
 * hands over the front picture. `m_decodedFrom` falls to 0 batch by batch, and the start is
 * reported once it is there and the queue is empty.
 */
#include "platform/playback/ReversePlay.h"

#include "platform/Dispatch.h"
#include "platform/media/Demuxer.h"
#include "platform/media/Pictures.h"
#include "platform/playback/MediaTime.h"

namespace playback {
namespace {

constexpr int kPicturesPerBatch = 25;
constexpr int kFastestRate = 2;
constexpr double kMostPicturesPerSecond = 30;

/// Every how many frames one is shown.
int strideOf(const ReversePlay::Request& request)
{
    // At 60 frames a second and rate -2 this is 2 * 2 = 4; the minus makes it positive.
    return -request.rate * int(std::ceil(positionsPerSecond(request.facts) / kMostPicturesPerSecond));
}

QMap<qint64, QImage> decode(const ReversePlay::Request& request, qint64 first, qint64 last)
{
    QMap<qint64, QImage> pictures;
    Result<media::Demuxer> file = media::Demuxer::openURL(request.source);
    if (!file)
        return pictures;
    const auto frameOf = [&](double seconds) { return positionOfSeconds(request.facts, seconds); };
    const auto isWanted = [&](double seconds) {
        // Counting from `fromFrame` keeps the spacing even across batches.
        return frameOf(seconds) >= first && (request.fromFrame - frameOf(seconds)) % strideOf(request) == 0;
    };
    // Aims at mid-frame, so that a slightly inexact time cannot pick a neighbour: at 25 frames a
    // second, frame 10 is asked for at 0.42 s, not 0.4.
    const double halfFrame = secondsOfPosition(request.facts, 1) / 2;
    const auto scale = media::Scale::within(std::max(request.pictureSize.width(), request.pictureSize.height()));
    for (const auto& [seconds, picture] :
         media::readFrames(*file, secondsOfPosition(request.facts, first) + halfFrame,
                           secondsOfPosition(request.facts, last) + halfFrame, scale, isWanted))
        pictures.insert(frameOf(seconds), picture);
    return pictures;
}

} // namespace

bool ReversePlay::suits(const media::Facts& facts, int rate)
{
    static const QStringList groupCodecs{"h264", "hevc", "av1", "vp8", "vp9", "mpeg2video", "mpeg4"};
    return rate < 0 && rate >= -kFastestRate && facts.video && groupCodecs.contains(facts.video->codec);
}

ReversePlay::ReversePlay(Request request, Show show, std::function<void()> reachedStart)
    : m_request(std::move(request)), m_show(std::move(show)), m_reachedStart(std::move(reachedStart)),
      m_decodedFrom(m_request.fromFrame)
{
    connect(&m_timer, &QTimer::timeout, this, &ReversePlay::showNext);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.start(qRound(1000 * secondsOfPosition(m_request.facts, strideOf(m_request)) / -m_request.rate));
}

void ReversePlay::decodeEarlier()
{
    const qint64 last = m_decodedFrom - 1;
    // From 1000 with a stride of 4 this takes 900 to 999, of which 996 down to 900 are wanted: 25
    // pictures.
    m_decodedFrom = std::max<qint64>(0, m_decodedFrom - kPicturesPerBatch * strideOf(m_request));
    m_isDecoding = true;
    dispatch::run(
        this, [request = m_request, first = m_decodedFrom, last] { return decode(request, first, last); },
        [this](const QMap<qint64, QImage>& pictures) {
            m_isDecoding = false;
            // The map ascends by frame, so it is walked from its end to queue the latest first.
            for (auto picture = pictures.end(); picture != pictures.begin();) {
                --picture;
                m_pictures.emplace_back(picture.key(), *picture);
            }
        });
}

void ReversePlay::showNext()
{
    if (!m_isDecoding && m_decodedFrom > 0 && m_pictures.size() <= kPicturesPerBatch)
        decodeEarlier();
    // The callbacks are copied, since they may destroy this.
    if (!m_pictures.empty()) {
        const auto [frame, picture] = std::move(m_pictures.front());
        m_pictures.pop_front();
        Show{m_show}(frame, picture);
    } else if (!m_isDecoding) {
        // Here `m_decodedFrom` is 0, or a decode would have begun above. The call repeats at each
        // tick until this is destroyed.
        std::function{m_reachedStart}();
    }
}

} // namespace playback

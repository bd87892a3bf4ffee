#include "platform/playback/DXMoviePlayer.h"

#include "platform/media/Demuxer.h"
#include "platform/playback/Mpv.h"
#include "platform/playback/ReversePlay.h"

#include <clocale>
#include <cmath>
#include <malloc.h>

using playback::Mpv;

namespace {

/// libmpv keeps up to this rate. Anything faster, and all reverse play, is paced by our own clock.
constexpr int kFastestNativeRate = 8;
constexpr int kShuttleMilliseconds = 15;

/// A step has no answer of its own: one that brings no frame in this time becomes a seek.
constexpr int kStepMilliseconds = 500;
/// The least time that the pictures still on their way at the end of a movie are waited for.
constexpr int kLastPicturesMilliseconds = 250;

/// libmpv shows the first frame that is at most this much earlier than the time asked for.
constexpr double kSeekTolerance = 0.005;

Result<media::Facts> readFacts(const QUrl& source, DXMoviePlayer::Content content)
{
    using enum DXMoviePlayer::Content;
    Result<media::Demuxer> file = media::Demuxer::openURL(source);
    RETURN_IF_FAILED(file);
    Result<media::Facts> facts = media::probe(*file);
    RETURN_IF_FAILED(facts);
    if (content == Sound)
        facts->video.reset();
    if (positionsPerSecond(*facts) <= 0 || (content == Video && !facts->video))
        return Error{media::kErrorDomain, 0, content == Video ? "The file has no video" : "The file has no sound"};
    if (source.isLocalFile() && media::isProtected(source.toLocalFile()))
        return Error{media::kErrorDomain, 0, "The file is protected"};
    return facts;
}

/// The filter graph that mixes the tracks that are on, each at its full level. Those that are off stay in it, silent:
/// when libmpv takes up a track again and then seeks, it loses the picture.
QString mixOf(const QList<media::AudioTrack>& tracks, const QList<bool>& enabled)
{
    QString sources;
    QString inputs;
    int count = 0;
    for (int track = 0; track < tracks.size(); ++track) {
        if (tracks[track].codec == u"none")
            continue;
        sources += QStringLiteral("[aid%1]aformat=channel_layouts=stereo,volume=%2[t%1];")
                       .arg(track + 1)
                       .arg(int(enabled[track]));
        inputs += QStringLiteral("[t%1]").arg(track + 1);
        ++count;
    }
    return count ? sources + inputs + QStringLiteral("amix=inputs=%1:normalize=0[ao]").arg(count) : QString();
}

playback::Options optionsFor(const media::Facts& facts, const QString& capturePath)
{
    playback::Options options;
    if (!facts.video)
        options.insert("vid", "no");
    else if (facts.audio.size() > 1)
        options.insert("lavfi-complex", mixOf(facts.audio, QList<bool>(facts.audio.size(), true)));
    // These have no index, and a seek lands on any packet: decoding must begin before the frame's group does.
    if (facts.container.contains(u"MPEG-TS") || facts.container.contains(u"MPEG-PS"))
        options.insert("hr-seek-demuxer-offset", "3");
    if (!capturePath.isEmpty())
        options.insert({{"ao", "pcm"}, {"ao-pcm-file", capturePath}, {"audio-format", "s16"}});
    return options;
}

/// Each file gets a core with threads of its own, which come and go with it. By default the allocator gives a new
/// thread an arena of its own, up to eight for each processor, and an arena keeps what was freed in it: stepping
/// through clips would hold on to a few megabytes for every one. So threads share a few arenas, and a core's memory is
/// handed back once it has gone.
void shareArenas()
{
    constexpr int kArenas = 4;
    static std::once_flag limited;
    std::call_once(limited, [] { mallopt(M_ARENA_MAX, kArenas); });
}

/// Ending a core waits for its threads, and perhaps for the network.
void release(std::shared_ptr<Mpv> mpv)
{
    if (!mpv)
        return;
    mpv->set("pause", "yes");
    dispatch::background([held = std::make_shared<std::shared_ptr<Mpv>>(std::move(mpv))] {
        held->reset();
        malloc_trim(0);
    });
}

} // namespace

DXMoviePlayer::DXMoviePlayer(QObject* parent) : QObject(parent)
{
    std::setlocale(LC_NUMERIC, "C"); // libmpv refuses to start under any other
    shareArenas();
    m_stepDeadline.setSingleShot(true);
    connect(&m_stepDeadline, &QTimer::timeout, this, &DXMoviePlayer::abandonStep);
    m_lastPicturesDeadline.setSingleShot(true);
    connect(&m_lastPicturesDeadline, &QTimer::timeout, this, [this] {
        if (playsByItself() && !isSeeking() && m_decoderAtEnd)
            stopAt(lastPosition(m_facts));
    });
    m_shuttleTimer.setInterval(kShuttleMilliseconds);
    connect(&m_shuttleTimer, &QTimer::timeout, this, &DXMoviePlayer::shuttle);
}

DXMoviePlayer::~DXMoviePlayer() = default;

void DXMoviePlayer::load(const QUrl& source, Content content)
{
    close();
    m_source = source;
    m_heldPicture.emplace();
    m_load = std::make_unique<QObject>();
    dispatch::run(
        m_load.get(), [=] { return readFacts(source, content); },
        [this](const Result<media::Facts>& facts) { facts ? start(*facts) : fail(facts.error()); });
}

void DXMoviePlayer::start(const media::Facts& facts)
{
    const Mpv::Listener listener{
        .context = m_load.get(),
        .restarted =
            [this](double time, bool atEnd) {
                m_decoderAtEnd = atEnd;
                restarted(time);
            },
        .timeChanged = [this](double time) { timeChanged(time); },
        .endChanged =
            [this](bool atEnd) {
                m_decoderAtEnd = atEnd;
                checkEnd();
            },
        .pictureReady = [this](const QImage& picture, double time) { pictureReady(picture, time); },
        .failed = [this](const Error& error) { fail(error); },
    };
    const auto create = [listener, options = optionsFor(facts, m_capturePath), video = facts.video] {
        return Mpv::create(options, video ? video->rotation : 0, listener);
    };
    dispatch::run(m_load.get(), create, [this, facts](const Result<std::shared_ptr<Mpv>>& mpv) {
        if (!mpv)
            return fail(mpv.error());
        m_mpv = *mpv;
        m_facts = facts;
        m_startFrame = DXGetStartTimeFrameNumber(facts);
        m_audioTracks.fill(true, facts.audio.size());
        setViewport(m_viewport);
        applySound();
        m_mpv->command(
            {"loadfile", m_source.isLocalFile() ? QFile::encodeName(m_source.toLocalFile()) : m_source.toEncoded()});
    });
}

void DXMoviePlayer::close()
{
    m_load.reset();
    release(std::move(m_mpv));
    m_shuttleTimer.stop();
    m_lastPicturesDeadline.stop();
    m_sinceTimedPicture.invalidate();
    m_reversePlay.reset();
    m_source.clear();
    m_facts = {};
    m_audioTracks.clear();
    m_isReady = m_decoderAtEnd = false;
    m_position = m_startFrame = 0;
    m_restingAt = m_nextTarget = std::nullopt;
    m_move.reset();
    if (std::exchange(m_rate, 0) != 0)
        emit rateChanged();
}

void DXMoviePlayer::fail(const Error& error)
{
    close();
    emit failed(error);
}

void DXMoviePlayer::restarted(double time)
{
    if (!m_isReady) {
        m_firstTime = m_facts.video ? time : 0;
        m_restingAt = 0;
        m_isReady = true;
        emit ready();
        if (m_isReady && !isSeeking())
            releasePicture();
    } else if (m_move && !m_move->isStep) {
        moveArrived();
    }
}

void DXMoviePlayer::pictureReady(const QImage& picture, double time)
{
    // While a movie plays, the time follows the pictures, so that it names the frame on screen.
    const bool followed = m_facts.video && playsByItself() && !isSeeking() && std::isfinite(time);
    if (followed) {
        m_sinceTimedPicture.start();
        setPosition(std::clamp(positionOfSeconds(m_facts, time - m_firstTime), m_position, lastPosition(m_facts)));
    }
    if (m_heldPicture) {
        // Held until a seek arrives: one drawn before it, which names another frame, is not the one sought, and
        // would be shown under the position of that.
        const bool isStale = m_move && !m_move->isStep && std::isfinite(time) &&
                             positionOfSeconds(m_facts, time - m_firstTime) != m_move->target;
        if (!isStale)
            m_heldPicture = picture;
    } else {
        emit pictureChanged(picture);
    }
    // Once it is on screen, the picture of the last frame ends the play.
    if (followed)
        checkEnd();
}

void DXMoviePlayer::releasePicture()
{
    if (const auto held = std::exchange(m_heldPicture, std::nullopt); held && !held->isNull())
        emit pictureChanged(*held);
}

void DXMoviePlayer::timeChanged(double time)
{
    const qint64 reached = positionOfSeconds(m_facts, time - m_firstTime);
    if (m_move && m_move->isStep && reached >= m_move->target) {
        // A movie of uneven frame rate may step further than one frame's time.
        if (reached != m_move->target && !m_nextTarget)
            m_nextTarget = m_move->target;
        m_move->target = reached;
        moveArrived();
    } else if (playsByItself() && !isSeeking() && (!m_facts.video || reached > m_position + 1)) {
        // A movie's time follows its pictures, which come a frame behind this. Further behind, none are drawn,
        // as for a player that is not on screen. Past the last frame, the time is the movie's end, not that of a
        // next frame, and the last pictures are still to come: the end is told apart.
        if (m_facts.video && reached > lastPosition(m_facts))
            return;
        // While pictures come with their times, they alone move a movie's position: a window that is late with them
        // would otherwise see the position run ahead of the picture that it shows.
        if (m_facts.video && m_sinceTimedPicture.isValid() &&
            m_sinceTimedPicture.elapsed() < std::max<qint64>(500, std::llround(3000 * secondsOfPosition(m_facts, 1))))
            return;
        setPosition(std::clamp(m_facts.video ? reached - 1 : reached, m_position, lastPosition(m_facts)));
    }
}

void DXMoviePlayer::seek(qint64 position)
{
    if (!m_isReady)
        return;
    m_nextTarget = m_shuttleOrigin = std::clamp<qint64>(position, 0, lastPosition(m_facts));
    startShuttle();
    startNextMove();
    setPosition(m_shuttleOrigin);
}

void DXMoviePlayer::startNextMove()
{
    if (m_move || !m_nextTarget)
        return;
    const qint64 target = *std::exchange(m_nextTarget, std::nullopt);
    if (m_restingAt == target)
        return;

    // The next frame needs no seek, which would decode its whole group again.
    const bool isStep = m_facts.video && m_rate == 0 && m_restingAt == target - 1 && !m_decoderAtEnd;
    m_move = Move{target, isStep};
    m_restingAt.reset();
    if (isStep) {
        m_stepDeadline.start(kStepMilliseconds);
        return m_mpv->command({"frame-step"});
    }
    const double lead = m_facts.video ? std::max(0.0, kSeekTolerance - secondsOfPosition(m_facts, 1) / 2) : 0;
    const double time = m_firstTime + secondsOfPosition(m_facts, target) + lead;
    m_mpv->command({"seek", QByteArray::number(time, 'f', 6), "absolute+exact"});
}

void DXMoviePlayer::moveArrived()
{
    const Move move = *std::exchange(m_move, std::nullopt);
    if (!playsByItself())
        m_restingAt = move.target;
    else if (move.isStep)
        applyRate();
    // So are those of a play that goes on from where a seek arrived.
    if (playsByItself() && m_facts.video)
        m_sinceTimedPicture.start();
    releasePicture();
    const bool isShuttling = m_shuttleTimer.isActive() && !m_nextTarget;
    startNextMove();
    if (isShuttling)
        setPosition(move.target);
    checkEnd();
}

bool DXMoviePlayer::playsByItself() const
{
    return m_rate > 0 && m_rate <= kFastestNativeRate;
}

void DXMoviePlayer::setRate(int rate)
{
    rate = std::clamp(rate, -kFastestRate, kFastestRate);
    if (!m_isReady || rate == m_rate)
        return;
    const bool wasShuttling = m_rate != 0 && !playsByItself();
    m_rate = rate;
    applyRate();
    // The decoder runs a little ahead. What the user saw at this instant is where it stops, or goes on from.
    if (!playsByItself() || wasShuttling)
        seek(m_position);
    if (playsByItself())
        m_restingAt.reset();
    // The first pictures of a play are on their way: until they come, the clock alone would run ahead of the one
    // on screen.
    if (playsByItself() && m_facts.video)
        m_sinceTimedPicture.start();
    emit rateChanged();
    dispatch::onMain(m_load.get(), [this] { checkEnd(); });
}

void DXMoviePlayer::applyRate()
{
    if (m_move && m_move->isStep)
        return; // A step ends by pausing: this is done again when it has.
    m_mpv->set("speed", QByteArray::number(playsByItself() ? m_rate : 1));
    m_mpv->set("pause", playsByItself() ? "no" : "yes");
}

/// Starts our own clock from `m_shuttleOrigin` if the rate needs it, and else stops it.
void DXMoviePlayer::startShuttle()
{
    m_shuttleTimer.stop();
    m_reversePlay.reset();
    if (playback::ReversePlay::suits(m_facts, m_rate)) {
        const auto show = [this](qint64 frame, const QImage& picture) {
            if (isSeeking())
                return;
            m_restingAt.reset(); // The decoder's own picture is no longer the one on show.
            emit pictureChanged(picture);
            setPosition(frame);
        };
        m_reversePlay = std::make_unique<playback::ReversePlay>(
            playback::ReversePlay::Request{m_source, m_facts, m_shuttleOrigin, m_rate, pictureSize()}, show,
            [this] { stopAt(0); });
    } else if (m_rate != 0 && !playsByItself()) {
        m_shuttleClock.start();
        m_shuttleTimer.start();
    }
}

void DXMoviePlayer::shuttle()
{
    if (isSeeking())
        return;
    const qint64 target =
        m_shuttleOrigin + positionOfSeconds(m_facts, m_rate * double(m_shuttleClock.elapsed()) / 1000);
    if (m_rate < 0 ? target <= 0 : target >= lastPosition(m_facts))
        return stopAt(m_rate < 0 ? 0 : lastPosition(m_facts));
    m_nextTarget = target;
    startNextMove();
}

void DXMoviePlayer::abandonStep()
{
    if (!m_move || !m_move->isStep)
        return;
    m_nextTarget = m_nextTarget.value_or(m_move->target);
    m_move.reset();
    applyRate();
    startNextMove();
}

void DXMoviePlayer::checkEnd()
{
    if (!playsByItself() || isSeeking())
        return;
    if (m_position >= lastPosition(m_facts) || (m_decoderAtEnd && !m_facts.video))
        return stopAt(lastPosition(m_facts));
    // The decoder reaches the end while the last pictures of a movie are still on their way. The position follows
    // them there, so that each of them is shown under its own frame; a player whose pictures don't come, as one
    // that is not on screen, stops at the end a moment later all the same.
    if (m_decoderAtEnd && !m_lastPicturesDeadline.isActive())
        m_lastPicturesDeadline.start(
            std::max(kLastPicturesMilliseconds, int(std::ceil(3000 * secondsOfPosition(m_facts, 1)))));
}

void DXMoviePlayer::stopAt(qint64 position)
{
    const bool wasForward = m_rate > 0;
    m_lastPicturesDeadline.stop();
    m_position = position;
    setRate(0);
    // The pictures of the last frames may still be on their way: the last of them is shown once the player stands
    // on the end, so that none names an earlier frame than the position.
    if (wasForward && isSeeking() && !m_heldPicture)
        m_heldPicture.emplace();
    emit positionChanged();
    if (wasForward)
        emit playedToEnd();
}

void DXMoviePlayer::setPosition(qint64 position)
{
    if (std::exchange(m_position, position) != position)
        emit positionChanged();
}

void DXMoviePlayer::setVolume(double volume)
{
    m_volume = std::clamp(volume, 0.0, 1.0);
    applySound();
}

void DXMoviePlayer::setMuted(bool muted)
{
    m_muted = muted;
    applySound();
}

void DXMoviePlayer::setAudioTracks(const QList<bool>& enabled)
{
    if (!m_isReady || enabled.size() != m_audioTracks.size() || enabled == m_audioTracks)
        return;
    m_audioTracks = enabled;
    applySound();
    if (enabled.size() > 1) {
        m_mpv->set("lavfi-complex", mixOf(m_facts.audio, enabled).toUtf8());
        m_restingAt.reset();
        seek(m_position); // drops what was buffered of the old mix
    }
}

void DXMoviePlayer::applySound()
{
    if (!m_mpv)
        return;
    m_mpv->set("volume", QByteArray::number(100 * std::cbrt(m_volume))); // its scale is cubic
    m_mpv->set("mute", m_muted || !m_audioTracks.contains(true) ? "yes" : "no");
}

void DXMoviePlayer::setViewport(QSize size)
{
    m_viewport = size;
    if (m_mpv && m_facts.video)
        m_mpv->setPictureSize(pictureSize());
}

QSize DXMoviePlayer::pictureSize() const
{
    const QSize own = m_facts.video->displaySize;
    return m_viewport.isEmpty() ? own : own.scaled(m_viewport, Qt::KeepAspectRatio).expandedTo({2, 2});
}

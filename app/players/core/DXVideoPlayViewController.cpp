/*
 * Finds a video's file in the background, opens it, and turns the outcome into a play status, a
 * notification and, on failure, a message on the picture. A fresh load and a change of file both
 * end in play, which opens the source or goes to showFailure. Once the player is ready,
 * onReadyToPlay restores the frame and rate kept in m_resumeAt, which also tells a change of file
 * from a fresh load. When nothing can be played, explain asks how the preview stands, asks again
 * while a job is under way, and returns through loadVideoPreview when it is made.
 */
#include "app/players/core/DXVideoPlayViewController.h"

#include "app/Utils/Notifications.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/players/core/DXAVPlayerDragOutView.h"
#include "app/players/core/MediaSources.h"
#include "platform/Log.h"
#include "platform/Texts.h"

namespace {

/// As often as the inspector asks about the same job.
constexpr auto kPreviewPollInterval = std::chrono::milliseconds(800);

} // namespace

DXVideoPlayViewController::DXVideoPlayViewController(QWidget* parent)
    : AssetPlayerView(DXMoviePlayer::Content::Video, parent)
{}

void DXVideoPlayViewController::loadAsset()
{
    // Without a kept place the new asset starts at frame 0 and rate 1, and showFailure takes a
    // failure for that of a fresh load.
    m_resumeAt.reset();
    m_hasAnnouncedReady = false;
    m_previewPoll.stop();
    m_awaitsPreview = false;
    if (!asset()) {
        unload();
        return NOTI_PLAY_VIDEO_CLOSED.post();
    }
    m_originalIsThere = false;
    beginLoading();
    // The status travels with its URL. With neither file found the pair is an empty URL and
    // Original, which play turns into a failure.
    const auto choose = [asset = asset()] {
        const QUrl preview = sources::videoPreview(asset);
        return preview.isEmpty() ? std::pair(sources::videoMaster(asset), PlayStatus::Original)
                                 : std::pair(preview, PlayStatus::Preview);
    };
    dispatch::run(beginRequest(), choose,
                  [this](const std::pair<QUrl, PlayStatus>& choice) { play(choice.first, choice.second); });
}

void DXVideoPlayViewController::switchTo(PlayStatus wanted)
{
    if (!asset())
        return;
    // A player that isn't ready has no place worth keeping, so the one from the change before
    // stays. Going to the original at frame 120 and back before it has opened still resumes at
    // 120.
    m_resumeAt = isReady() ? Place{position(), player().rate()} : m_resumeAt.value_or(Place());
    m_previewPoll.stop();
    beginLoading();
    const auto find = wanted == PlayStatus::Original ? sources::videoMaster : sources::videoPreview;
    dispatch::run(
        beginRequest(),
        [find, wanted, asset = asset()] {
            const QUrl source = find(asset);
            // True only when the preview was wanted and is missing while the master exists; the
            // master is looked up in no other case.
            return std::pair(source, wanted == PlayStatus::Preview && source.isEmpty() &&
                                         !sources::videoMaster(asset).isEmpty());
        },
        [this, wanted](const std::pair<QUrl, bool>& found) {
            m_originalIsThere = found.second;
            play(found.first, wanted);
        });
}

void DXVideoPlayViewController::play(const QUrl& source, PlayStatus status)
{
    // Comes before showFailure, which reads the status to know which file was asked for.
    setPlayStatus(status);
    // With the original there, only the preview is missing; a fresh load that finds neither has nothing at all.
    if (source.isEmpty())
        showFailure(LocalizedString(m_originalIsThere ? "play.video.no.preview" : "play.video.nothing.playable"));
    else
        open(source);
}

void DXVideoPlayViewController::onReadyToPlay()
{
    // The asset's stored start frame only fills in for a 0; one the player already has is kept.
    if (const qint64 stored = presentation::videoStartFrame(asset()); player().startFrame() == 0 && stored > 0)
        player().updateStartFrame(stored);
    // Taking the place out ends the change of file, so a later error isn't blamed on it.
    const Place place = std::exchange(m_resumeAt, std::nullopt).value_or(Place());
    player().seek(place.frame);
    printTime();
    autoPlay(place.rate);
    // Posted once for a loaded asset: a change of file stays quiet unless a failure came between.
    if (!std::exchange(m_hasAnnouncedReady, true))
        NOTI_PLAY_VIDEO_READY.post(client::AssetPtr(asset()));
}

void DXVideoPlayViewController::onError(const Error& error)
{
    logLine("Can't load video. : %@", error);
    showFailure(LocalizedString("play.cant.load.video"));
}

void DXVideoPlayViewController::showFailure(const QString& message)
{
    unload();
    m_hasAnnouncedReady = false;
    // Must be read before setPlayStatus overwrites m_playStatus. A master that fails in a fresh
    // load has no kept place and counts as nothing playable.
    const bool originalWasAskedFor = m_resumeAt && m_playStatus == PlayStatus::Original;
    setPlayStatus(originalWasAskedFor ? PlayStatus::OriginalUnavailable : PlayStatus::NothingPlayable);
    playerView().setMessage(originalWasAskedFor ? LocalizedString("play.cant.open.original") : message);
    // Follows setMessage because offerCreatePreview compares the words now on the picture.
    if (!originalWasAskedFor) {
        offerCreatePreview(LocalizedString("play.video.no.preview"));
        explain();
    }
    NOTI_PLAY_VIDEO_ERROR.post(client::AssetPtr(asset()));
}

void DXVideoPlayViewController::explainMissingPreviewAgain()
{
    if (m_playStatus != PlayStatus::NothingPlayable)
        return;
    m_awaitsPreview = true; // its job may already have ended
    explain();
}

void DXVideoPlayViewController::explain()
{
    m_previewPoll.stop();
    if (!explainMissingPreview)
        return;
    dispatch::run(
        beginRequest(), [explain = explainMissingPreview, asset = asset()] { return explain(asset); },
        [this](const MissingPreview& preview) {
            // Only a preview that was asked for or seen coming: one made long ago that can't be found now would be
            // looked for again and again.
            if (preview.isMade && std::exchange(m_awaitsPreview, false))
                return loadVideoPreview(); // where the player was, at its rate
            if (preview.isUnderWay) {
                // Lets the later answer that says the preview is made pass the check above.
                m_awaitsPreview = true;
                m_previewPoll.once(kPreviewPollInterval, [this] { explainMissingPreviewAgain(); });
            }
            // Leaves the words and the button from showFailure in place.
            if (preview.reason.isEmpty())
                return;
            playerView().setMessage(preview.reason, "film");
            offerCreatePreview(LocalizedString("play.video.cant.make.preview"));
        });
}

/// Only beside these words: a preview that is waiting or being made needs no second one.
void DXVideoPlayViewController::offerCreatePreview(const QString& whenSaying)
{
    if (createPreview && m_originalIsThere && playerView().message() == whenSaying)
        playerView().setMessageAction(LocalizedString("play.video.create.preview"), createPreview);
}

void DXVideoPlayViewController::setPlayStatus(PlayStatus status)
{
    m_playStatus = status;
    emit playStatusChanged();
}

std::pair<QString, QString> DXVideoPlayViewController::playingStatus() const
{
    if (!m_namesPlayingFile)
        return AssetPlayerView::playingStatus();
    return {"Playing", m_playStatus == PlayStatus::Preview ? " Preview File" : " Original File"};
}

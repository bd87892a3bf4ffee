/*
 * Plays the sound of an asset and chooses what is seen meanwhile: the waveform if a path for one
 * is found, else the cover. Loading first resets the waveform, then looks up the sound's URL and
 * the waveform's path together, and opens the player with the result. Decoding the waveform waits
 * until the player is ready and the view is visible, whichever comes last. The time slider and the
 * waveform are tied together by signals, so position and selection agree in both.
 */
#include "app/players/core/DXAudioPlayViewController.h"

#include "app/Utils/DXCacheManager.h"
#include "app/Utils/Notifications.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/players/core/DXAVPlayerDragOutView.h"
#include "app/players/core/DXThinSlider.h"
#include "app/players/core/DXWaveFormView.h"
#include "app/players/core/MediaSources.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Log.h"
#include "platform/Texts.h"

DXAudioPlayViewController::DXAudioPlayViewController(QWidget* parent)
    : AssetPlayerView(DXMoviePlayer::Content::Sound, parent), m_waveform(new DXWaveFormView)
{
    playerView().addView(m_waveform);
    m_waveform->hide();
    // A press in the waveform moves the slider's knob, and the printed time moves the waveform's
    // position, so the waveform never sets its own value here.
    connect(m_waveform, &DXWaveFormView::mouseDown, &timeSlider(), &DXThinSlider::updateKnob);
    connect(this, &MediaPlayerView::timePrinted, m_waveform, [this] { m_waveform->setValue(double(position())); });
    connect(&timeSlider(), &DXThinSlider::markRangeChanged, m_waveform,
            [this] { m_waveform->setSelection(timeSlider().markIn(), timeSlider().markOut()); });
}

void DXAudioPlayViewController::loadAsset()
{
    unload();
    m_waveformPath.clear();
    m_waveform->closeAudio();
    m_waveform->hide();
    if (!asset())
        return NOTI_PLAY_AUDIO_CLOSED.post();
    // The lookup holds its own copy of the asset pointer and uses nothing else of this view.
    dispatch::run(
        beginRequest(), [asset = asset()] { return std::pair(sources::sound(asset), sources::waveformPath(asset)); },
        [this](const std::pair<QUrl, QString>& found) {
            if (found.first.isEmpty())
                return showFailure({media::kErrorDomain, 0, "The asset has no master"}, Behind::Nothing);
            // The path has to be stored before open, since onReadyToPlay reads it to start the
            // decoding.
            m_waveformPath = found.second;
            m_waveform->setVisible(!m_waveformPath.isEmpty());
            open(found.first);
            if (m_waveformPath.isEmpty())
                showCover();
        });
}

void DXAudioPlayViewController::showCover()
{
    DXCacheManager::sharedManager().mediaImageWithAsset(asset(), beginRequest(), [this](const QImage& cover) {
        playerView().setStill(cover.isNull() ? DXCacheManager::sharedManager().defaultJacketImageWithAsset(asset())
                                             : cover);
    });
}

void DXAudioPlayViewController::onReadyToPlay()
{
    // The waveform takes the slider's scale, so that a value means the same place in both.
    m_waveform->setMaxValue(timeSlider().maxValue());
    analyzeWaveForm();
    autoPlay(1);
    NOTI_PLAY_AUDIO_READY.post(client::AssetPtr(asset()));
}

void DXAudioPlayViewController::analyzeWaveForm()
{
    // Both onReadyToPlay and showEvent call this, so it must be harmless to repeat: it returns
    // while a decode is running, and once channels are there.
    if (m_waveformPath.isEmpty() || !isReady() || !isVisible() || m_waveform->isDecoding() ||
        m_waveform->channels() > 0)
        return;
    m_waveform->openAudio(m_waveformPath, {.channels = asset()->metaValue(u"mediainfo.audio_channels").toInt(),
                                           .sampleRate = asset()->metaValue(u"mediainfo.audio_sample_rate").toInt(),
                                           .duration = player().facts().duration});
}

void DXAudioPlayViewController::hideEvent(QHideEvent* event)
{
    AssetPlayerView::hideEvent(event);
    // Only an unfinished decode is dropped, and the next showEvent starts it afresh. A finished
    // waveform is kept.
    if (m_waveform->isDecoding())
        m_waveform->closeAudio();
}

void DXAudioPlayViewController::onError(const Error& error)
{
    showFailure(error, Behind::Cover);
}

void DXAudioPlayViewController::showFailure(const Error& error, Behind behind)
{
    logLine("Can't load audio. : %@", error);
    m_waveform->closeAudio();
    // The waveform covers the picture, so it would hide the cover that belongs behind the message.
    m_waveform->hide();
    const QString message = LocalizedString("play.cant.load.audio");
    if (behind == Behind::Nothing) {
        beginRequest(); // a cover that is still on its way would hide the message
        playerView().setMessage(message);
    } else {
        // The sound failed, not the asset: its cover stays, or comes, behind the words.
        playerView().setMessageOverStill(message);
        // Setting a still leaves the message alone, so a cover that arrives later slides in behind
        // the words.
        showCover();
    }
    NOTI_PLAY_AUDIO_ERROR.post(client::AssetPtr(asset()));
}

double DXAudioPlayViewController::startSeconds() const
{
    // Milliseconds become seconds, 2500 giving 2.5; a negative start counts as 0.
    return asset() ? double(std::max<qint64>(0, presentation::audioStartMS(asset()))) / 1000 : 0;
}

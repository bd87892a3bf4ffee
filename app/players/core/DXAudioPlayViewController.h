#pragma once

#include "app/players/core/AssetPlayerView.h"

class DXWaveFormView;

/// Plays an audio asset's master, behind its waveform when it is uncompressed, else behind its cover.
/// Posts NOTI_PLAY_AUDIO_READY, NOTI_PLAY_AUDIO_ERROR and NOTI_PLAY_AUDIO_CLOSED.
class DXAudioPlayViewController : public AssetPlayerView {
    Q_OBJECT
public:
    explicit DXAudioPlayViewController(QWidget* parent = nullptr);

    /// Its selection follows the timeline's in and out marks by itself.
    DXWaveFormView& waveformView() const { return *m_waveform; }

protected:
    void loadAsset() override;
    void onReadyToPlay() override;
    void onError(const Error& error) override;
    double startSeconds() const override;

    // An hour of sound is not decoded for a view that the user has left.
    void showEvent(QShowEvent*) override { analyzeWaveForm(); }
    void hideEvent(QHideEvent* event) override;

private:
    /// What the message is written over.
    enum class Behind { Nothing, Cover };

    void showCover();
    void showFailure(const Error& error, Behind behind);
    void analyzeWaveForm();

    DXWaveFormView* m_waveform;
    QString m_waveformPath;
};

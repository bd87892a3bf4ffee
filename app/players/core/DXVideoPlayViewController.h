#pragma once

#include "app/players/core/AssetPlayerView.h"
#include "platform/Clock.h"

/// Plays a video asset: its preview movie when there is one, else its master.
/// Posts NOTI_PLAY_VIDEO_READY, NOTI_PLAY_VIDEO_ERROR and NOTI_PLAY_VIDEO_CLOSED.
class DXVideoPlayViewController : public AssetPlayerView {
    Q_OBJECT
public:
    enum class PlayStatus { Preview, Original, NothingPlayable, OriginalUnavailable };

    explicit DXVideoPlayViewController(QWidget* parent = nullptr);

    PlayStatus playStatus() const { return m_playStatus; }

    /// Both change the file, and keep the frame and the rate.
    void loadVideoOriginal() { switchTo(PlayStatus::Original); }
    void loadVideoPreview() { switchTo(PlayStatus::Preview); }

    /// Says on the picture which of the two files is playing. Off at first.
    void setNamesPlayingFile(bool names) { m_namesPlayingFile = names; }

    /// How the preview of an asset that has nothing to play stands.
    struct MissingPreview {
        QString reason;          ///< Better words; empty keeps the general ones.
        bool isUnderWay = false; ///< A job is to make it: asked again until that ends.
        bool isMade = false;     ///< Its job has ended well.
    };

    /// Finds that out in the background. While a preview is under way the player asks again, and plays the preview
    /// once it has been made.
    std::function<MissingPreview(const client::AssetPtr&)> explainMissingPreview;

    /// Has a preview made of the asset. Offered under the words when the preview is missing or failed while the
    /// original is there; unset, nothing is offered.
    std::function<void()> createPreview;

    /// Says again how the preview stands, after one has been asked for, and plays it once it is made. Only while
    /// nothing plays.
    void explainMissingPreviewAgain();

signals:
    void playStatusChanged();

protected:
    void loadAsset() override;
    void onReadyToPlay() override;
    void onError(const Error& error) override;
    std::pair<QString, QString> playingStatus() const override;

private:
    struct Place {
        qint64 frame = 0;
        int rate = 1;
    };

    void switchTo(PlayStatus wanted);
    void play(const QUrl& source, PlayStatus status);
    void showFailure(const QString& message);
    void explain();
    void offerCreatePreview(const QString& whenSaying);
    void setPlayStatus(PlayStatus status);

    PlayStatus m_playStatus = PlayStatus::Preview;
    std::optional<Place> m_resumeAt; ///< Set from a change of file until one is ready.
    bool m_hasAnnouncedReady = false;
    bool m_namesPlayingFile = false;
    bool m_originalIsThere = false; ///< Found when the preview was asked for and is missing.
    bool m_awaitsPreview = false;   ///< Since the asset was loaded, its preview was asked for or seen under way.
    Timer m_previewPoll;
};

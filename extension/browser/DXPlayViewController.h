#pragma once

#include <QSplitter>

class PlayerArea;

namespace extension {

/// The players above the results, in a pane that folds away. They follow the selection.
class DXPlayViewController : public QSplitter {
    Q_OBJECT

public:
    /// Takes the view that lies below the players.
    explicit DXPlayViewController(QWidget* results);

    bool isShowPlayView() const;

    /// Unfolding starts the selected movie or sound, and folding stops it.
    void showPlayView(bool show);

    /// Offers a key of the results to the player that is showing, and says whether the results should get it too.
    bool passesKey(const QKeyEvent& event);

signals:
    void shownChanged(bool isShown);
    /// The user clicked a picture or a waveform.
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PlayerArea* m_players;
    int m_playViewHeight;
};

} // namespace extension

#pragma once

#include <QWidget>

class DXMoviePlayer;
class QCheckBox;

/// The audio tracks of a movie, each with its switch. A click with Alt solos a track, or brings the others back.
class AudioTrackList : public QWidget {
    Q_OBJECT
public:
    explicit AudioTrackList(DXMoviePlayer& player);

    /// What a click on a row does.
    void checkAudioTrack(int track, bool solo);

private:
    DXMoviePlayer& m_player;
    QList<QCheckBox*> m_rows;
};

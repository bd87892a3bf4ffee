/*
 * Shows one check box per audio track of a player and writes a click back as a whole list of
 * on/off flags, which the rows then take on.
 */
#include "app/players/core/AudioTrackList.h"

#include "controls/DXSlateLabel.h"
#include "platform/Texts.h"
#include "platform/playback/DXMoviePlayer.h"

AudioTrackList::AudioTrackList(DXMoviePlayer& player) : m_player(player)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(look::kMargin, look::kMargin, look::kMargin, look::kMargin);
    for (int track = 0; track < player.audioTracks().size(); ++track) {
        auto* row = new QCheckBox(formatText("Audio Track #%ld", track + 1));
        row->setChecked(player.audioTracks()[track]);
        connect(row, &QCheckBox::clicked, this, [this, track] {
            checkAudioTrack(track, QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier));
        });
        column->addWidget(row);
        m_rows << row;
    }
    if (m_rows.size() > 1)
        column->addWidget(
            new DXSlateLabel(LocalizedString("play.tracks.hint"), look::Font::Small, DXSlateLabel::Tone::Secondary));
}

void AudioTrackList::checkAudioTrack(int track, bool solo)
{
    QList<bool> enabled = m_player.audioTracks();
    // The rows are made once, in the constructor; if the player's track count has changed since,
    // the indexes below would not match.
    if (enabled.size() != m_rows.size())
        return;
    if (solo) {
        // With flags on, off, on, Alt on the second gives off, on, off; Alt on it again finds it
        // alone and fills the list with on.
        const bool isOnlyOne = enabled[track] && enabled.count(true) == 1;
        enabled.fill(isOnlyOne);
    }
    enabled[track] = solo || !enabled[track];
    m_player.setAudioTracks(enabled);
    for (int row = 0; row < m_rows.size(); ++row)
        m_rows[row]->setChecked(enabled[row]);
}

#pragma once

#include <QHash>

class AnnotationPane;
class AssetPlayerView;
class PlayerAnnotations;
class QKeyEvent;

/// The keys that the desktop application adds to a player's transport: annotations, in and out, and the browser.
class PlayerKeyMap {
public:
    PlayerKeyMap(AssetPlayerView& player, PlayerAnnotations& annotations) : m_player(player), m_annotations(annotations)
    {}

    /// False leaves the key to the transport. In full screen, only K's keyword range is added; nothing is edited.
    bool handle(const QKeyEvent& event, bool isFullScreen);

private:
    bool navigate(Qt::Key key, Qt::KeyboardModifiers modifiers);
    bool add(AnnotationPane& pane, Qt::Key key, const QKeyEvent& event);
    bool isDoublePress(Qt::Key key, const QKeyEvent& event);

    AssetPlayerView& m_player;
    PlayerAnnotations& m_annotations;
    QHash<Qt::Key, quint64> m_lastSinglePress;
};

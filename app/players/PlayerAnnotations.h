#pragma once

#include "catalog-client/core/DXAnnotation.h"

#include <QObject>

class AnnotationPane;
class AssetPlayerView;
class QLabel;

/// Gives a player its annotations: marks and in/out on the timeline, their texts over the paused picture and in the
/// timeline's caption, and stepping from one to the next. It reads them from the timeline, and follows the preferences.
class PlayerAnnotations : public QObject {
public:
    enum class Direction { Previous, Next };

    /// Belongs to the player.
    PlayerAnnotations(AssetPlayerView& player, const QColor& overlayColor);

    /// Without a pane, an asset's stored annotations are shown but can't be changed.
    void setPane(AnnotationPane* pane) { m_pane = pane; }
    AnnotationPane* pane() const { return m_pane; }

    /// Goes to the nearest annotation of a kind, or of any kind. Nothing happens when there is none that way.
    void navigate(Direction direction, std::optional<client::MarkerType> kind = {});

    /// The comments at a position: markers, then keyword ranges, then favorites.
    QStringList textsAt(qint64 position) const;

    /// Happens by itself when the marks are set. Call it after changing a comment in place.
    void updateAnnotationOverlay();

private:
    void followPreferences();
    void makePopView();
    bool fillPopView(double value);
    void showStoredAnnotations();
    void select(const client::AnnotationPtr& annotation);

    AssetPlayerView& m_player;
    const QColor m_overlayColor;
    AnnotationPane* m_pane = nullptr;
    QLabel* m_popTitle = nullptr;
    QLabel* m_popMessage = nullptr;
};

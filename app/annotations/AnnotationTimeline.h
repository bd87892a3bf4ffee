#pragma once

#include "catalog-client/core/DXAnnotation.h"

#include <QObject>

class AnnotationStore;
class AssetPlayerView;
class DXPlayViewController;

/// The annotations' side of the players: keeps the store's annotations on the timeline of the player that shows their
/// asset, and moves that player.
class AnnotationTimeline : public QObject {
    Q_OBJECT
public:
    struct Range {
        qint64 start;
        qint64 duration;
    };

    AnnotationTimeline(const AnnotationStore& store, DXPlayViewController& playView);

    /// The asset, once its annotations are loaded and a player is ready with it.
    client::AssetPtr playableAsset() const;

    /// That player, while it is on screen. Without one, nothing below does anything.
    AssetPlayerView* player() const;

    /// Goes to its start, and plays from there if the user wants that.
    void moveTo(const client::DXAnnotation& annotation) const;

    /// Stops at its start, and makes it the selected and current mark of its kind.
    void standOn(const client::AnnotationPtr& annotation) const;
    void emphasize(const client::AnnotationPtr& annotation) const;

    client::AnnotationPtr selectedMark(client::MarkerType kind) const;

    /// From mark in to mark out; nothing unless both are set.
    std::optional<Range> markedRange() const;
    void markIn() const;
    void markOut() const;
    void markWhole() const;
    void clearMarks() const;

signals:
    /// `player` may have come or gone.
    void playerChanged();

private:
    bool holdsAsset(const AssetPlayerView& player) const;
    std::array<AssetPlayerView*, 2> players() const;
    void reloadMarks();

    const AnnotationStore& m_store;
    DXPlayViewController& m_playView;
};

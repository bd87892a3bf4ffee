#pragma once

#include "catalog-client/core/Models.h"

/// What the players ask of whatever keeps the annotations. Hand it to `DXPlayViewController::setAnnotationPane`.
///
/// In return the pane puts its annotations on the player's timeline (`timeSlider().setAnnotations`) after
/// NOTI_PLAY_…_READY and after every change. The overlay, the timeline's caption and next/previous follow from there.
class AnnotationPane {
public:
    virtual ~AnnotationPane() = default;

    /// The asset whose annotations it holds, once a player has reported that ready; else null.
    virtual client::AssetPtr playableAsset() const = 0;

    /// A mark was clicked or stepped to: select its row, and move the player there.
    virtual void selectAnnotation(const client::AnnotationPtr& annotation) = 0;

    /// A mark was double-clicked.
    virtual void editAnnotation(const client::AnnotationPtr& annotation) = 0;

    // The toolbar's buttons.
    virtual void addMarkerAction() = 0;
    virtual void addKeywordAction() = 0; ///< Also K pressed twice.
    virtual void addFavoriteAction() = 0;

    // The keys. These come whether or not annotations may be edited: the pane refuses by itself.
    virtual void addMarkerWithEdit(bool edit) = 0;                 ///< M, and with `edit` M again at once.
    virtual void addFavoriteWithEdit(bool edit) = 0;               ///< F likewise.
    virtual void addKeywordWithString(const QString& keyword) = 0; ///< Ctrl+1 to 9; empty for an unused slot.
    virtual void removeAllKeywords() = 0;
    virtual void removeAnnotationsAction() = 0;
    virtual void markInAction() = 0;
    virtual void markOutAction() = 0;
    virtual void wholeMarkAction() = 0;
    virtual void clearMarkAction() = 0;
};

#pragma once

#include "controls/DXSlateColorView.h"

class AnnotationPane;
class DXPlayViewController;
class DXSlateLabel;
class DXSlateRokButton;

/// The bar under the player: the annotation tools, the asset's name, what the timeline shows, and the video's tools.
class PlayerToolbar : public ControlBar {
public:
    explicit PlayerToolbar(DXPlayViewController& playView);

    void setTitle(const QString& title);

    /// Shows and enables what fits the player's state.
    void refresh();

private:
    QWidget* makeAnnotationTools();
    QWidget* makeDisplayToggles();
    QWidget* makeVideoTools();

    DXPlayViewController& m_playView;
    DXSlateLabel* m_title;
    QWidget* m_annotationTools;
    QWidget* m_displayToggles;
    QWidget* m_videoTools;
    DXSlateRokButton* m_sourceButton = nullptr;
};

/// The switch, for a player's control bar, that makes the next asset play when one ends.
DXSlateRokButton* continuousPlaybackButton();

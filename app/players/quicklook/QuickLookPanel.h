#pragma once

#include "controls/DXSlateHUDWindow.h"

class DXAVPlayerDragOutView;
class DXPlaySlider;
class DXSlateLabel;
class MediaPlayerView;
class QPlainTextEdit;
class QStackedWidget;

/// A window for a quick look at files, one at a time: stills, PDF, text, movies and sound. Space and Escape close it.
class QuickLookPanel : public DXSlateHUDWindow {
    Q_OBJECT
public:
    struct Item {
        QString title;
        std::function<QString()> path; ///< Asked in the background, and only when the item is shown.
    };

    explicit QuickLookPanel(QWidget* owner);

    /// Shows the first. With several, the arrow keys and the slider go through them; with one, the keys go to the
    /// owner's focus.
    void setItems(const QList<Item>& items);

protected:
    bool eventFilter(QObject*, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showItem(qsizetype index);
    bool keyPressed(const QKeyEvent& event);

    QList<Item> m_items;
    qsizetype m_index = 0;
    std::unique_ptr<QObject> m_request; ///< What arrives for an earlier item dies with it.
    QStackedWidget* m_pages;
    DXAVPlayerDragOutView* m_still;
    MediaPlayerView* m_player;
    QPlainTextEdit* m_text;
    QWidget* m_pager;
    DXSlateLabel* m_count;
    DXPlaySlider* m_scrubber; ///< Goes through the items.
};

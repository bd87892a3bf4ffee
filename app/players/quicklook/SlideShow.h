#pragma once

#include "app/players/core/DXAVPlayerDragOutView.h"
#include "platform/Clock.h"

/// Pictures on the whole screen, one after another and round again. The arrows step, Space holds, and Escape or a
/// click ends it. It deletes itself then.
class SlideShow : public DXAVPlayerDragOutView {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kInterval{3};

    SlideShow(const QStringList& paths, QWidget* owner);

private:
    void showSlide(qsizetype index);
    void awaitNext();
    bool keyPressed(const QKeyEvent& event);

    const QStringList m_paths;
    qsizetype m_index = 0;
    bool m_isHeld = false;
    Timer m_timer;
    std::unique_ptr<QObject> m_request;
};

/*
 * Shows a list of pictures in a full-screen window. showSlide() loads one through dispatch::run,
 * and when it arrives awaitNext() starts the timer that calls showSlide() again. Replacing
 * m_request drops a picture still loading for an earlier step.
 */
#include "app/players/quicklook/SlideShow.h"

#include "app/players/core/DXImagePlayViewController.h"
#include "platform/Dispatch.h"
#include "platform/Texts.h"

SlideShow::SlideShow(const QStringList& paths, QWidget* owner) : DXAVPlayerDragOutView(owner), m_paths(paths)
{
    setWindowFlag(Qt::Window);
    setWindowTitle(LocalizedString("command.slide.show"));
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::BlankCursor);
    keyHandler = [this](const QKeyEvent& event) { return keyPressed(event); };
    connect(this, &DXAVPlayerDragOutView::clicked, this, &QWidget::close);
    // Puts the window on the owner's screen before it goes full screen.
    setGeometry(owner->screen()->geometry());
    showFullScreen();
    activateWindow();
    setFocus();
    showSlide(0);
}

void SlideShow::showSlide(qsizetype index)
{
    if (m_paths.isEmpty())
        return setMessage(LocalizedString("play.image.not.exist"));
    m_timer.stop();
    // Wraps round: with 3 pictures, -1 becomes 2 and 3 becomes 0.
    m_index = (index + m_paths.size()) % m_paths.size();
    m_request = std::make_unique<QObject>();
    dispatch::run(
        m_request.get(), [path = m_paths[m_index]] { return readStillForScreen(path); },
        [this](const QImage& image) {
            setMessage(image.isNull() ? LocalizedString("play.cant.load.image") : QString());
            setStill(image);
            awaitNext();
        });
}

void SlideShow::awaitNext()
{
    // Called once the picture has arrived, so slow loading does not shorten its three seconds.
    m_timer.stop();
    if (!m_isHeld && m_paths.size() > 1)
        m_timer.once(kInterval, [this] { showSlide(m_index + 1); });
}

bool SlideShow::keyPressed(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_Escape) {
        close();
    } else if (event.key() == Qt::Key_Left || event.key() == Qt::Key_Right) {
        // Stepping also works while held; awaitNext() then starts no timer.
        showSlide(m_index + (event.key() == Qt::Key_Left ? -1 : 1));
    } else if (event.key() == Qt::Key_Space) {
        m_isHeld = !m_isHeld;
        flashStatus(LocalizedString(m_isHeld ? "play.menu.pause" : "play.menu.play"));
        awaitNext();
    }
    return true;
}

/*
 * Decides whether a drag from outside is welcome, shows an outline while it is, and passes dropped
 * data on by signal. Enter and drop both ask `answer`, and `setDragging` keeps the flag and the
 * outline in step.
 */
#include "app/browser/search/DXDragDropView.h"

#include "controls/Look.h"

namespace {

/// A widget of its own, so that it lies above whatever fills the view.
class Outline : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        constexpr int kInset = 4;
        QPainter painter(this);
        look::paintRounded(painter, rect().adjusted(kInset, kInset, -kInset, -kInset), look::colors().hover,
                           look::colors().accent);
    }
};

} // namespace

DXDragDropView::DXDragDropView(QWidget* parent) : QWidget(parent), m_outline(new Outline(this))
{
    setAcceptDrops(true);
    // Lying on top, the outline would otherwise take the clicks meant for the widgets below.
    m_outline->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_outline->hide();
}

bool DXDragDropView::answer(QDropEvent& event) const
{
    // A drag that began in this program has a source, and is refused before the callback is asked.
    const bool accepted = !event.source() && m_accepts && m_accepts(*event.mimeData());
    event.setDropAction(accepted ? Qt::CopyAction : Qt::IgnoreAction);
    event.setAccepted(accepted);
    return accepted;
}

void DXDragDropView::setDragging(bool dragging)
{
    m_dragging = dragging;
    // Size and stacking are renewed each time, as the view may have been resized or given new
    // children since.
    m_outline->setGeometry(rect());
    m_outline->raise();
    m_outline->setVisible(dragging);
}

void DXDragDropView::dragEnterEvent(QDragEnterEvent* event)
{
    setDragging(answer(*event));
}

void DXDragDropView::dragLeaveEvent(QDragLeaveEvent*)
{
    setDragging(false);
}

void DXDragDropView::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the outline has to go here.
    setDragging(false);
    if (answer(*event))
        emit dragDroped(event->mimeData());
}

/*
 * Lays out a sidebar and its content from one number, m_offset, the width of sidebar now in view.
 * setOpen() animates that number and a resize reuses it, so both end in place().
 */
#include "extension/chrome/SlidingPane.h"

namespace extension {
namespace {

constexpr int kSidebarWidth = 220;
constexpr int kSlideMilliseconds = 250;

} // namespace

SlidingPane::SlidingPane(QWidget* sidebar, QWidget* content) : m_sidebar(sidebar), m_content(content)
{
    sidebar->setParent(this);
    content->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_slide.setDuration(kSlideMilliseconds);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    // Setting the start or end value can emit valueChanged while the animation is stopped. After a
    // finished opening, setEndValue(0) would report 0 and shut the pane at once.
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& offset) {
        if (m_slide.state() == QAbstractAnimation::Running)
            place(offset.toInt());
    });
    place(0);
}

void SlidingPane::setOpen(bool open)
{
    if (std::exchange(m_isOpen, open) == open)
        return;
    m_slide.stop();
    // A slide reversed at 130 starts again from 130, without a jump.
    m_slide.setStartValue(m_offset);
    m_slide.setEndValue(open ? kSidebarWidth : 0);
    m_slide.start();
    if (open) {
        m_sidebar->show();
        m_sidebar->setFocus();
    }
}

void SlidingPane::place(int offset)
{
    m_offset = offset;
    m_sidebar->setGeometry(offset - kSidebarWidth, 0, kSidebarWidth, height());
    // While closing, the sidebar stays visible until the offset reaches 0.
    m_sidebar->setVisible(m_isOpen || offset > 0);
    // The content gives up the sidebar's room rather than sliding past the window's edge, which would hide the end
    // of its bars.
    m_content->setGeometry(offset, 0, std::max(0, width() - offset), height());
}

} // namespace extension

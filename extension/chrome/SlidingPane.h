#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace extension {

/// Content with a sidebar that slides in from the left. The content narrows to make room for it.
class SlidingPane : public QWidget {
public:
    SlidingPane(QWidget* sidebar, QWidget* content);

    void setOpen(bool open);
    bool isOpen() const { return m_isOpen; }

protected:
    void resizeEvent(QResizeEvent*) override { place(m_offset); }

private:
    void place(int offset);

    QWidget* m_sidebar;
    QWidget* m_content;
    QVariantAnimation m_slide;
    int m_offset = 0;
    bool m_isOpen = false;
};

} // namespace extension

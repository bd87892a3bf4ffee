#pragma once

#include <QWidget>

class QMimeData;

/// A target for drags from other programs, which outlines itself while one that it would take is over it.
class DXDragDropView : public QWidget {
    Q_OBJECT
public:
    explicit DXDragDropView(QWidget* parent = nullptr);

    /// Without one, every drag is refused.
    void setShouldDragDrop(std::function<bool(const QMimeData&)> accepts) { m_accepts = std::move(accepts); }

    bool dragging() const { return m_dragging; }

signals:
    void dragDroped(const QMimeData* data);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent*) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool answer(QDropEvent& event) const;
    void setDragging(bool dragging);

    std::function<bool(const QMimeData&)> m_accepts;
    QWidget* m_outline;
    bool m_dragging = false;
};

#pragma once

#include <QWidget>

class QMimeData;

/// A drop target that outlines itself while a drag that it would take is over it.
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
    void paintEvent(QPaintEvent*) override;

private:
    bool answer(QDropEvent& event) const;
    void setDragging(bool dragging);

    std::function<bool(const QMimeData&)> m_accepts;
    bool m_dragging = false;
};

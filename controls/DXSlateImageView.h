#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

/// Shows a picture centred, scaled to fit with its proportions kept.
class DXSlateImageView : public QWidget {
    Q_OBJECT
public:
    explicit DXSlateImageView(QWidget* parent = nullptr);

    void setImage(const QImage& image); ///< A null image shows nothing.
    const QImage& image() const { return m_image; }

    /// On (the default), a small picture keeps its own size; off, it grows to fit too.
    void setAutoScaled(bool autoScaled);
    void setDrawBorder(bool drawBorder);

    /// Where the picture is drawn.
    QRect imageRect() const;

signals:
    void clicked();

    /// The pointer was pressed on the picture and has moved far enough for a drag.
    void dragStarted();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage m_image;
    QPixmap m_scaled;
    std::optional<QPoint> m_pressedAt;
    bool m_autoScaled = true;
    bool m_drawBorder = false;
};

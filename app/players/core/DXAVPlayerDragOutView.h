#pragma once

#include <QImage>
#include <QWidget>

class DXSlateImageView;
class DXSlateIndicator;
class EmptyStateView;
class PlayerCaptions;
class QPushButton;

/// The black surface of every player. It shows a movie's frame, a still, another view or a message, with captions over
/// them. It decides nothing: keys, the wheel, clicks and drags go to its owner.
class DXAVPlayerDragOutView : public QWidget {
    Q_OBJECT
public:
    explicit DXAVPlayerDragOutView(QWidget* parent = nullptr);

    /// A frame grows to fill the surface; a still only shrinks. Each replaces the other, and a null image clears both.
    void setFrame(const QImage& frame);
    void setStill(const QImage& still, bool bordered = false);
    const QImage& picture() const;

    /// Adds a view that covers the picture while it is visible.
    void addView(QWidget* view);

    /// Says in place of the picture why there is none. An empty text takes it away.
    void setMessage(const QString& text, const QString& iconName = QStringLiteral("exclamation-triangle"));
    /// Says it over the still, which is dimmed behind the words, as over the cover of a sound that can't be played.
    void setMessageOverStill(const QString& text, const QString& iconName = QStringLiteral("exclamation-triangle"));
    const QString& message() const { return m_messageText; }
    /// Offers one button under the message, until the message changes.
    void setMessageAction(const QString& title, std::function<void()> action);

    void setBusy(bool busy);
    bool isBusy() const;

    /// Shows a word at the top left for a moment; the suffix is yellow.
    void flashStatus(const QString& text, const QString& suffix = {});
    QString status() const;

    /// Lines of text at the bottom, until they are replaced.
    void setOverlay(const QStringList& lines, Qt::Alignment alignment, const QColor& color);
    QStringList overlay() const;

    /// Gets each key, and says whether it used it.
    std::function<bool(const QKeyEvent&)> keyHandler;

signals:
    void clicked();

    /// A drag has begun on the picture, at this fraction of its width and height.
    void dragStarted(QPointF place);
    void wheelTurned(const QWheelEvent& event);
    void resized();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override { emit wheelTurned(*event); }
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    QRect pictureRect() const;
    void showMessage(const QString& text, const QString& iconName, bool dimsStill);

    QImage m_frame;
    DXSlateImageView* m_still;
    EmptyStateView* m_message;
    QPushButton* m_messageButton;
    std::function<void()> m_messageAction;
    DXSlateIndicator* m_spinner;
    PlayerCaptions* m_captions;
    QString m_messageText;
    std::optional<QPoint> m_pressedAt;
};

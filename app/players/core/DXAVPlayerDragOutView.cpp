/*
 * Paints a player's picture and stacks everything that can stand over it in one grid cell: the
 * still, added views, the message, the spinner and the captions, from bottom to top. A video frame
 * is drawn by the view itself beneath these layers, while a still lives in its own child, and
 * setting either one clears the other. The layers let the mouse through, so presses reach the
 * view, which keeps the press point until it turns into a drag or a click. Messages go through one
 * helper that also resets the button, so a button has to be set after its message.
 */
#include "app/players/core/DXAVPlayerDragOutView.h"

#include "controls/DXSlateImageView.h"
#include "controls/EmptyStateView.h"
#include "controls/Indicators.h"
#include "controls/Look.h"
#include "platform/Texts.h"

/// The sheet of glass on which the status and the annotation overlay are written.
class PlayerCaptions : public QWidget {
public:
    PlayerCaptions()
    {
        constexpr int kFlashMilliseconds = 1300;
        flash.setDuration(kFlashMilliseconds);
        // Opacity stays at 1 for 0.7 of the 1300 ms, that is 910 ms, then falls to 0 over the last
        // 390 ms. Each step repaints just the strip at the top that holds the status.
        flash.setKeyValues({{0, 1.0}, {0.7, 1.0}, {1, 0.0}});
        connect(&flash, &QVariantAnimation::valueChanged, this, [this] { update(0, 0, width(), kStatusRoom); });
    }

    QVariantAnimation flash;
    QString status;
    QString suffix;
    QStringList lines;
    Qt::Alignment alignment;
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!lines.isEmpty())
            paintOverlay(painter);
        if (flash.state() == QAbstractAnimation::Running)
            paintStatus(painter);
    }

private:
    static constexpr int kStatusRoom = 64;
    static constexpr QMargins kPadding{10, 5, 10, 5};

    void paintOverlay(QPainter& painter) const
    {
        constexpr int kWidest = 600;
        constexpr int kMostLines = 20;
        const QString text = lines.join('\n');
        const int flags = Qt::TextWordWrap | int(alignment);
        // The text wraps at 600 points, or earlier in a narrow view, and whatever runs past twenty
        // lines is cut off by the bounded box below.
        const QRect room(0, 0, std::min(kWidest, width() - 4 * look::kMargin),
                         kMostLines * fontMetrics().lineSpacing());
        // The box is as large as the wrapped text, and the padding is added only when the
        // background is painted, so it reaches beyond the box on each side.
        QRect box({}, fontMetrics().boundingRect(room, flags, text).size().boundedTo(room.size()));
        box.moveCenter(rect().center());
        box.moveBottom(height() - look::kSheetMargin);
        look::paintRounded(painter, box + kPadding, color);
        painter.setPen(look::colors().brightText);
        painter.drawText(box, flags, text);
    }

    void paintStatus(QPainter& painter) const
    {
        painter.setOpacity(flash.currentValue().toDouble());
        painter.setFont(look::font(look::Font::Title));
        const QFontMetrics metrics = painter.fontMetrics();
        // One box is as wide as both texts together: the status is aligned left and the suffix
        // right, so the suffix follows the status directly.
        const QRect box(2 * look::kMargin, look::kSheetMargin, metrics.horizontalAdvance(status + suffix) + 1,
                        metrics.height());
        look::paintRounded(painter, box + kPadding, QColor(0, 0, 0, 170));
        painter.setPen(look::colors().brightText);
        painter.drawText(box, Qt::AlignLeft, status);
        painter.setPen(look::colors().warning);
        painter.drawText(box, Qt::AlignRight, suffix);
    }
};

DXAVPlayerDragOutView::DXAVPlayerDragOutView(QWidget* parent)
    : QWidget(parent), m_still(new DXSlateImageView), m_message(new EmptyStateView), m_spinner(new DXSlateIndicator),
      m_captions(new PlayerCaptions)
{
    setAccessibleName(LocalizedString("play.picture"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt doesn't clear the background of an opaque widget, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The picture's own size must not push the surrounding layout about; only the minimum below
    // counts.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setMinimumSize(160, 90);

    auto* layers = new QGridLayout(this);
    layers->setContentsMargins({});
    // Siblings added later lie on top, so the order of this list is the stacking order. The
    // spinner alone is centred at its own size; the others fill the cell.
    for (QWidget* layer : std::initializer_list<QWidget*>{m_still, m_message, m_spinner, m_captions}) {
        layer->setAttribute(Qt::WA_TransparentForMouseEvents);
        layers->addWidget(layer, 0, 0, layer == m_spinner ? Qt::AlignCenter : Qt::Alignment());
    }
    // Seen only where the message is over a still, which it dims enough for its words to read.
    QPalette dimming = m_message->palette();
    dimming.setColor(QPalette::Window, QColor(0, 0, 0, 190));
    m_message->setPalette(dimming);
    m_messageButton = m_message->addButton({});
    m_messageButton->hide();
    connect(m_messageButton, &QPushButton::clicked, this, [this] {
        if (m_messageAction)
            m_messageAction();
    });
    m_message->hide();
}

void DXAVPlayerDragOutView::setFrame(const QImage& frame)
{
    // Frames can follow each other quickly, so the still is touched only when there is one to
    // clear.
    if (!m_still->image().isNull())
        m_still->setImage({});
    m_frame = frame;
    update();
}

void DXAVPlayerDragOutView::setStill(const QImage& still, bool bordered)
{
    // The frame has to go first, because picture() and pictureRect() prefer it to the still.
    setFrame({});
    m_still->setDrawBorder(bordered);
    m_still->setImage(still);
}

const QImage& DXAVPlayerDragOutView::picture() const
{
    return m_frame.isNull() ? m_still->image() : m_frame;
}

void DXAVPlayerDragOutView::addView(QWidget* view)
{
    // The layout makes the view a child of this one, which stackUnder needs, as it works only
    // between siblings. The view then covers the still but stays below the message, the spinner
    // and the captions.
    static_cast<QGridLayout*>(layout())->addWidget(view, 0, 0);
    view->stackUnder(m_message);
}

void DXAVPlayerDragOutView::setMessage(const QString& text, const QString& iconName)
{
    showMessage(text, iconName, false);
    // An empty text only hides the message and leaves the picture as it is; any other text clears
    // both frame and still.
    if (!text.isEmpty())
        setFrame({});
}

void DXAVPlayerDragOutView::setMessageOverStill(const QString& text, const QString& iconName)
{
    showMessage(text, iconName, true);
    // setFrame would clear the still too, and the still has to remain behind the words.
    m_frame = {};
    update();
}

void DXAVPlayerDragOutView::showMessage(const QString& text, const QString& iconName, bool dimsStill)
{
    m_messageText = text;
    // A button belongs to one message, so every change of message removes the old one.
    setMessageAction({}, {});
    // The first line and the rest are passed on separately: "A\nB\nC" gives "A" and "B\nC".
    m_message->setState(iconName, text.section('\n', 0, 0), text.section('\n', 1));
    m_message->setVisible(!text.isEmpty());
    m_message->setAutoFillBackground(dimsStill);
}

void DXAVPlayerDragOutView::setMessageAction(const QString& title, std::function<void()> action)
{
    m_messageAction = std::move(action);
    m_messageButton->setText(title);
    m_messageButton->setVisible(bool(m_messageAction));
    // The message lets clicks through to the surface, except while it has a button to click.
    m_message->setAttribute(Qt::WA_TransparentForMouseEvents, !m_messageAction);
}

void DXAVPlayerDragOutView::setBusy(bool busy)
{
    m_spinner->setAnimating(busy);
}

bool DXAVPlayerDragOutView::isBusy() const
{
    return m_spinner->isAnimating();
}

void DXAVPlayerDragOutView::flashStatus(const QString& text, const QString& suffix)
{
    m_captions->status = text;
    m_captions->suffix = suffix;
    // Starting an animation that is already running does nothing, so without the stop a new text
    // would get only the time left to the old one.
    m_captions->flash.stop();
    if (!text.isEmpty())
        m_captions->flash.start();
    // With an empty text no animation step comes to erase the old status, so the repaint is asked
    // for here.
    m_captions->update();
}

QString DXAVPlayerDragOutView::status() const
{
    return m_captions->status + m_captions->suffix;
}

void DXAVPlayerDragOutView::setOverlay(const QStringList& lines, Qt::Alignment alignment, const QColor& color)
{
    // Clearing an overlay that is already empty costs no repaint.
    if (lines.isEmpty() && m_captions->lines.isEmpty())
        return;
    m_captions->lines = lines;
    m_captions->alignment = alignment;
    m_captions->color = color;
    m_captions->update();
}

QStringList DXAVPlayerDragOutView::overlay() const
{
    return m_captions->lines;
}

QRect DXAVPlayerDragOutView::pictureRect() const
{
    if (m_frame.isNull())
        return m_still->imageRect();
    // A frame that was drawn for this size goes on screen pixel for pixel.
    const QSize own = m_frame.size() / devicePixelRatioF();
    // At a pixel ratio of 2, a 1920 × 1080 frame is 960 × 540 points. In a 960 × 700 view it fills
    // the width and is drawn unscaled; in a 1000 × 700 view it touches neither side and is scaled
    // to 1000 × 562.
    const bool fits = size().boundedTo(own) == own && (own.width() == width() || own.height() == height());
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, fits ? own : own.scaled(size(), Qt::KeepAspectRatio),
                               rect());
}

void DXAVPlayerDragOutView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_frame.isNull())
        painter.drawImage(pictureRect(), m_frame);
}

void DXAVPlayerDragOutView::resizeEvent(QResizeEvent*)
{
    emit resized();
}

void DXAVPlayerDragOutView::keyPressEvent(QKeyEvent* event)
{
    if (!keyHandler || !keyHandler(*event))
        QWidget::keyPressEvent(event);
}

void DXAVPlayerDragOutView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->pos();
}

void DXAVPlayerDragOutView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedAt || (event->pos() - *m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Taking the press point out ends the press: one press starts at most one drag, and the
    // release after it is no click. This holds too when the press was beside the picture and no
    // drag is announced.
    const QPoint from = *std::exchange(m_pressedAt, std::nullopt);
    // The place is counted from the press, not from where the pointer is now. With the picture's
    // left edge at 100 and a width of 400, a press at 200 gives 0.25.
    if (const QRectF shown = pictureRect(); !picture().isNull() && shown.contains(from))
        emit dragStarted({(from.x() - shown.left()) / shown.width(), (from.y() - shown.top()) / shown.height()});
}

void DXAVPlayerDragOutView::mouseReleaseEvent(QMouseEvent*)
{
    // The press point is still there only if the pointer never moved far enough for a drag.
    if (std::exchange(m_pressedAt, std::nullopt))
        emit clicked();
}

/*
 * Shows plain text on one line, elided when it is too wide, with the full text as its tool tip.
 * fittingText() decides what is shown, and painting and tool tip both compare its result with
 * text(): where the two are equal, QLabel does the work. The size hints measure line breaks as the
 * spaces that replace them, so layout and painting agree.
 */
#include "controls/DXSlateLabel.h"

#include <QRegularExpression>

DXSlateLabel::DXSlateLabel(const QString& text, look::Font font, Tone tone, QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(look::font(font));
    if (tone != Tone::Normal)
        setTextColor(tone == Tone::Secondary ? look::colors().secondaryText : look::colors().danger);
}

DXSlateLabel* DXSlateLabel::hint(const QString& text, QWidget* parent)
{
    auto* label = new DXSlateLabel(text, look::Font::Small, Tone::Secondary, parent);
    label->setWordWrap(true);
    return label;
}

void DXSlateLabel::setTextColor(const QColor& color)
{
    QPalette colors = palette();
    // The disabled group is left alone, so a disabled label still looks disabled.
    for (const auto role : {QPalette::WindowText, QPalette::Text}) {
        colors.setColor(QPalette::Active, role, color);
        colors.setColor(QPalette::Inactive, role, color);
    }
    setPalette(colors);
}

void DXSlateLabel::setElideMode(Qt::TextElideMode mode)
{
    m_elideMode = mode;
    updateGeometry();
    update();
}

void DXSlateLabel::setClickable(bool clickable)
{
    m_clickable = clickable;
    clickable ? setCursor(Qt::PointingHandCursor) : unsetCursor();
}

QString DXSlateLabel::oneLine(const QString& text)
{
    // The pair comes first in the pattern, so that a carriage return with its line feed becomes
    // one space and not two.
    static const QRegularExpression lineBreaks(QStringLiteral("\\r\\n|[\\r\\n\\x{2028}\\x{2029}]"));
    return QString(text).replace(lineBreaks, QStringLiteral(" "));
}

bool DXSlateLabel::breaksLines() const
{
    return !wordWrap() && oneLine(text()) != text();
}

QSize DXSlateLabel::sizeHint() const
{
    if (!breaksLines())
        return QLabel::sizeHint();
    // Measured by a label like this one, so that it lines up with labels that never held a break.
    QLabel measure;
    measure.setFont(font());
    measure.setTextFormat(Qt::PlainText);
    measure.setContentsMargins(contentsMargins());
    measure.setMargin(margin());
    measure.setIndent(indent());
    measure.setAlignment(alignment());
    measure.setText(oneLine(text()));
    return measure.sizeHint();
}

QSize DXSlateLabel::minimumSizeHint() const
{
    const QSize whole = breaksLines() ? sizeHint() : QLabel::minimumSizeHint();
    // A label that may elide can shrink to 24 pixels, or to its own width if that is less;
    // otherwise a layout could not squeeze it.
    return wordWrap() || m_elideMode == Qt::ElideNone ? whole : QSize(std::min(whole.width(), 24), whole.height());
}

QString DXSlateLabel::fittingText() const
{
    if (wordWrap())
        return text();
    const QString line = oneLine(text());
    // Both widths include the margins, whereas elidedText() below gets the bare contents width.
    if (sizeHint().width() <= width())
        return line;
    return fontMetrics().elidedText(line, m_elideMode, contentsRect().width());
}

bool DXSlateLabel::event(QEvent* event)
{
    // An explicit tool tip wins, and text that is shown whole needs none.
    if (event->type() != QEvent::ToolTip || !toolTip().isEmpty() || fittingText() == text())
        return QLabel::event(event);
    // Converted, because QToolTip would take text that looks like markup for rich text.
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), Qt::convertFromPlainText(text()), this);
    return true;
}

void DXSlateLabel::paintEvent(QPaintEvent* event)
{
    const QString shown = fittingText();
    if (shown == text())
        return QLabel::paintEvent(event);
    QStylePainter(this).drawItemText(contentsRect(), int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

void DXSlateLabel::mousePressEvent(QMouseEvent* event)
{
    if (m_clickable && event->button() == Qt::LeftButton)
        emit labelClicked();
    else
        QLabel::mousePressEvent(event);
}

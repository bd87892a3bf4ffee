/*
 * Draws its text as a shortened label while unfocused, and leaves drawing to the line edit once it
 * has focus. Edits go out through editingFinished, which emits committed after typing or Return.
 * Escape undoes the typing and clears the modified mark before focus leaves.
 */
#include "app/Toolbar/Librarybar/InlineField.h"

namespace {

constexpr int kTextInset = 2; ///< Where a frameless line edit begins its text.

} // namespace

InlineField::InlineField(look::Font font, const QColor& color) : m_color(color)
{
    setFont(look::font(font));
    setFrame(false);
    setFixedHeight(fontMetrics().height() + 1);
    setContextMenuPolicy(Qt::NoContextMenu);
    // Return stores what is shown even when it was not typed, as a default text standing in for an empty one.
    connect(this, &QLineEdit::returnPressed, this, [this] { m_isReturned = true; });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        const bool wasEdited = isModified() || std::exchange(m_isReturned, false);
        // Cleared before the focus goes, since losing focus can raise editingFinished again.
        setModified(false);
        clearFocus();
        if (wasEdited)
            emit committed(text());
    });
}

void InlineField::present(const QString& text, bool editable)
{
    if (editable && isModified())
        return;
    // setText also resets the modified mark, so losing focus below does not count this text as
    // typed.
    setText(text);
    setToolTip(Qt::convertFromPlainText(text));
    setReadOnly(!editable);
    setFocusPolicy(editable ? Qt::ClickFocus : Qt::NoFocus);
    if (!editable)
        clearFocus();
}

void InlineField::paintEvent(QPaintEvent* event)
{
    if (hasFocus())
        return QLineEdit::paintEvent(event);
    // A field 100 pixels wide leaves 96 for the text, in line with where the editor draws it.
    const QRect area = rect().adjusted(kTextInset, 0, -kTextInset, 0);
    QPainter painter(this);
    painter.setPen(m_color);
    painter.drawText(area, Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

void InlineField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape)
        return QLineEdit::keyPressEvent(event);
    // setText empties the undo history, so undoing to its start brings back the text last
    // presented.
    while (isUndoAvailable())
        undo();
    setModified(false);
    clearFocus();
}

void InlineField::mousePressEvent(QMouseEvent* event)
{
    if (isReadOnly())
        emit clicked();
    else
        QLineEdit::mousePressEvent(event);
}

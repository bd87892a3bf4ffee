#pragma once

#include "controls/Look.h"

#include <QLineEdit>

/// Reads like a label until it is clicked; then it is edited in place. Return stores the text, typed or not, leaving
/// the field stores what was typed, and Escape drops it.
class InlineField : public QLineEdit {
    Q_OBJECT

public:
    InlineField(look::Font font, const QColor& color);

    /// Sets the text, unless the user is typing in an editable one.
    void present(const QString& text, bool editable);

signals:
    void committed(const QString& text);
    /// A click on it while it is not editable.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    const QColor m_color;
    bool m_isReturned = false;
};

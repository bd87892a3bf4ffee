#pragma once

#include "controls/Look.h"

#include <QLabel>

/// Plain text, never read as markup. One line that shortens itself to fit (with the whole as its tool tip), unless
/// `setWordWrap` is on.
class DXSlateLabel : public QLabel {
    Q_OBJECT
public:
    enum class Tone { Normal, Secondary, Danger };

    explicit DXSlateLabel(const QString& text = {}, look::Font font = look::Font::Body, Tone tone = Tone::Normal,
                          QWidget* parent = nullptr);

    /// Small, dim, wrapping text that explains something.
    static DXSlateLabel* hint(const QString& text, QWidget* parent = nullptr);

    void setTextColor(const QColor& color);
    void setElideMode(Qt::TextElideMode mode);

    /// Shows a pointing hand and reports clicks.
    void setClickable(bool clickable);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// The text as one line: line breaks, which a file name may hold, become spaces.
    static QString oneLine(const QString& text);

signals:
    void labelClicked();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString fittingText() const;
    bool breaksLines() const; ///< Whether the text holds a line break that a one-line label must not show.

    Qt::TextElideMode m_elideMode = Qt::ElideRight;
    bool m_clickable = false;
};

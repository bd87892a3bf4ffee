#pragma once

#include <QBasicTimer>
#include <QProgressBar>

/// A spinner, for work of unknown length. It keeps its place in the layout while stopped.
class DXSlateIndicator : public QWidget {
    Q_OBJECT
public:
    explicit DXSlateIndicator(QWidget* parent = nullptr);

    void startAnimation() { setAnimating(true); }
    void stopAnimation() { setAnimating(false); }
    void setAnimating(bool animating);
    bool isAnimating() const { return m_animating; }

    void setColor(const QColor& color);
    void setDisplayedWhenStopped(bool displayed); ///< Off by default.

    /// For item delegates: the spinner as it stands at this instant.
    static void paintSpinner(QPainter& painter, const QRect& rect, const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void timerEvent(QTimerEvent*) override;

private:
    QBasicTimer m_frames;
    QColor m_color;
    bool m_animating = false;
    bool m_displayedWhenStopped = false;
};

/// A ring that fills clockwise.
class DXProgressIndicator : public QWidget {
    Q_OBJECT
public:
    explicit DXProgressIndicator(QWidget* parent = nullptr);

    void showProgress(double fraction); ///< A negative value is ignored.
    double progress() const { return m_progress; }
    void setRingColor(const QColor& color);

    /// For item delegates. Without a colour the ring takes the accent.
    static void paintRing(QPainter& painter, const QRect& rect, double fraction, const QColor& color = {});

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_progress = 0;
    QColor m_color;
};

/// A slim progress bar that counts from 0 to 1.
class DXSlateAppProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit DXSlateAppProgressBar(QWidget* parent = nullptr);

    /// A value outside 0 to 1 is logged and ignored.
    void setFloatValue(double fraction);
    double floatValue() const;

    /// Moving stripes show that work goes on, even while the value stands at 0.
    void setAnimates(bool animates);

    /// For item delegates: the bar, centred in the height of `rect`.
    static void paintBar(QPainter& painter, const QRect& rect, double fraction, const QColor& color = {});

protected:
    void paintEvent(QPaintEvent*) override;
    void timerEvent(QTimerEvent*) override;

private:
    QBasicTimer m_frames;
    bool m_animates = false;
};

/// A bar of coloured shares, laid side by side from the left.
class DXSlateDiskUsageView : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        QColor color;
        double share = 0; ///< Of the whole bar, from 0 to 1.
    };

    explicit DXSlateDiskUsageView(QWidget* parent = nullptr);
    void setSegments(const QList<Segment>& segments);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QList<Segment> m_segments;
};

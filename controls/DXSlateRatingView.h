#pragma once

#include <QWidget>

/// Five stars. A click sets the rating; a click on the only lit star, or left of the stars, clears it. The keys 0 to 5
/// and the arrows work too.
class DXSlateRatingView : public QWidget {
    Q_OBJECT
public:
    explicit DXSlateRatingView(QWidget* parent = nullptr);

    int rating() const { return m_rating; }
    void setRating(int rating); ///< Values outside 0 to 5, such as -1 for "mixed", light no star.

    /// For item delegates: the stars' size, the stars at the left of `rect`, and the rating that a click at `x` means.
    static QSize starsSize();
    static void paintStars(QPainter& painter, const QRect& rect, int rating, bool showUnlit = true);
    static int ratingAt(const QRect& rect, int x, int currentRating);

    QSize sizeHint() const override { return starsSize(); }

signals:
    /// The user chose a different rating.
    void ratingViewRatingChanged(int rating);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(int rating);

    int m_rating = 0;
};

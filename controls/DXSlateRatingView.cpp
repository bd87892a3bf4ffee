#include "controls/DXSlateRatingView.h"

#include "controls/Look.h"
#include "platform/Texts.h"

namespace {
constexpr int kStars = 5;
constexpr int kPitch = 15;
constexpr int kStarSide = 12;
constexpr int kLead = 4; ///< Left of the stars: a click there means none.
} // namespace

DXSlateRatingView::DXSlateRatingView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(LocalizedString("controls.rating"));
}

void DXSlateRatingView::setRating(int rating)
{
    m_rating = rating;
    update();
}

QSize DXSlateRatingView::starsSize()
{
    return {kLead + kStars * kPitch, 18};
}

void DXSlateRatingView::paintStars(QPainter& painter, const QRect& rect, int rating, bool showUnlit)
{
    const int lit = rating <= kStars ? rating : 0;
    for (int star = 0; star < kStars && (star < lit || showUnlit); ++star) {
        const QRect place(rect.x() + kLead + star * kPitch, rect.y(), kStarSide, rect.height());
        look::paintIcon(painter, place, "star-fill", star < lit ? look::colors().warning : QColor(255, 255, 255, 40));
    }
}

int DXSlateRatingView::ratingAt(const QRect& rect, int x, int currentRating)
{
    const int offset = x - rect.x() - kLead;
    const int rating = offset < 0 ? 0 : std::min(kStars, offset / kPitch + 1);
    return rating == 1 && currentRating == 1 ? 0 : rating;
}

void DXSlateRatingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (hasFocus())
        look::paintRounded(painter, rect(), {}, look::colors().accent);
    painter.setOpacity(isEnabled() ? 1 : 0.5);
    paintStars(painter, rect(), m_rating);
}

void DXSlateRatingView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        choose(ratingAt(rect(), event->pos().x(), m_rating));
    else
        event->ignore();
}

void DXSlateRatingView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_5)
        choose(key - Qt::Key_0);
    else if (key == Qt::Key_Left || key == Qt::Key_Right)
        choose(std::clamp(std::max(m_rating, 0) + (key == Qt::Key_Right ? 1 : -1), 0, kStars));
    else
        event->ignore();
}

void DXSlateRatingView::choose(int rating)
{
    if (rating == m_rating)
        return;
    setRating(rating);
    emit ratingViewRatingChanged(rating);
}

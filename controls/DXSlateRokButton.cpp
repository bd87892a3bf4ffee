#include "controls/DXSlateRokButton.h"

#include "controls/Look.h"
#include "platform/Texts.h"

namespace {
constexpr int kPadding = 7;
constexpr int kGap = 6;
} // namespace

DXSlateRokButton::DXSlateRokButton(const QString& iconName, const QString& description, QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setPopupMode(InstantPopup);
    setIconSize({look::kIconSize, look::kIconSize});
    setIconName(iconName);
    setDescription(description);
}

void DXSlateRokButton::setIconName(const QString& iconName, const QColor& color)
{
    setIcon(look::icon(iconName, color));
}

void DXSlateRokButton::setDescription(const QString& description)
{
    setToolTip(description);
    setAccessibleName(description);
}

void DXSlateRokButton::setAnimate(bool animate)
{
    if (!m_spin) {
        m_spin = new QVariantAnimation(this);
        m_spin->setStartValue(0.0);
        m_spin->setEndValue(360.0);
        m_spin->setDuration(1000);
        m_spin->setLoopCount(-1);
        connect(m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }
    animate ? m_spin->start() : m_spin->stop();
    update();
}

bool DXSlateRokButton::animate() const
{
    return m_spin && m_spin->state() == QAbstractAnimation::Running;
}

void DXSlateRokButton::popUpMenu(QMenu* menu)
{
    menu->popup(mapToGlobal(QPoint(0, height() + 2)));
}

QSize DXSlateRokButton::sizeHint() const
{
    int width = icon().isNull() ? 0 : iconSize().width();
    if (!text().isEmpty())
        width += fontMetrics().horizontalAdvance(text()) + kGap;
    return {width + 2 * kPadding, std::max(look::kControlHeight, iconSize().height() + 8)};
}

void DXSlateRokButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    painter.drawPrimitive(QStyle::PE_PanelButtonTool, option);

    const int iconWidth = icon().isNull() ? 0 : iconSize().width();
    const int room = width() - iconWidth - kGap - 4;
    const QString title = fontMetrics().elidedText(text(), Qt::ElideRight, room);
    const int titleWidth = title.isEmpty() ? 0 : fontMetrics().horizontalAdvance(title) + (iconWidth ? kGap : 0);
    const QRect iconRect((width() - iconWidth - titleWidth) / 2, (height() - iconSize().height()) / 2, iconWidth,
                         iconSize().height());

    const look::Colors& colors = look::colors();
    painter.setPen(!isEnabled() ? colors.disabledText : isChecked() ? colors.brightText : colors.text);
    painter.drawText(QRect(iconRect.x() + iconWidth, 0, titleWidth, height()), Qt::AlignRight | Qt::AlignVCenter,
                     title);

    if (animate()) {
        const QPointF centre = QRectF(iconRect).center();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.translate(centre);
        painter.rotate(m_spin->currentValue().toReal());
        painter.translate(-centre);
    }
    const QIcon::Mode mode = !isEnabled() ? QIcon::Disabled : underMouse() ? QIcon::Active : QIcon::Normal;
    icon().paint(&painter, iconRect, Qt::AlignCenter, mode, isChecked() ? QIcon::On : QIcon::Off);
}

DXSlateAscendButton::DXSlateAscendButton(QWidget* parent) : DXSlateRokButton({}, {}, parent)
{
    setCheckable(true);
    const auto showDirection = [this](bool ascending) {
        setIconName(ascending ? "sort-up" : "sort-down", look::colors().text);
        setDescription(LocalizedString(ascending ? "controls.sort.ascending" : "controls.sort.descending"));
    };
    connect(this, &QAbstractButton::toggled, this, showDirection);
    showDirection(false);
}

/*
 * Draws a coloured dot before a title and keeps buttons at the right end of the row.
 */
#include "app/metadata/basic/StatusRow.h"

#include "controls/DXSlateLabel.h"
#include "controls/DXSlateRokButton.h"

namespace {

constexpr int kLightSize = 8;

QColor colorOf(Light light)
{
    const look::Colors& colors = look::colors();
    // In the order of Light's values, which index it: Yellow is 2 and gives the warning colour.
    const std::array byLight{colors.disabledText, colors.success, colors.warning, colors.danger};
    return byLight[static_cast<size_t>(light)];
}

} // namespace

StatusRow::StatusRow() : m_title(new DXSlateLabel)
{
    auto* row = new QHBoxLayout(this);
    // The left margin keeps the title clear of the dot, which is painted on the row itself and is
    // no widget.
    row->setContentsMargins(kLightSize + look::kSpacing, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_title, 1);
    setFixedHeight(look::kControlHeight);
}

void StatusRow::setStatus(Light light, const QString& title)
{
    m_light = light;
    m_title->setText(title);
    // The dot lies outside the title's label, so the row has to be repainted for a new colour.
    update();
}

DXSlateRokButton* StatusRow::addButton(const QString& iconName, const QString& description)
{
    auto* button = new DXSlateRokButton(iconName, description);
    layout()->addWidget(button);
    button->hide();
    return button;
}

void StatusRow::paintEvent(QPaintEvent*)
{
    if (m_title->text().isEmpty())
        return;
    QPainter painter(this);
    look::paintIcon(painter, QRect(0, 0, kLightSize, height()), "circle-fill", colorOf(m_light));
}

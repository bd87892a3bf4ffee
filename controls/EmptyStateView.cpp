/*
 * Builds a centred column of icon, title, message and a row of buttons, to fill the place of
 * absent content. The constructor lays it out once; after that `setState` fills the three labels
 * and hides those that get an empty string, while `addButton` appends to the row and hands the
 * button back for the caller to connect.
 */
#include "controls/EmptyStateView.h"

#include "controls/DXSlateLabel.h"

namespace {
constexpr int kIconSide = 44;
constexpr int kTextWidth = 420;
} // namespace

EmptyStateView::EmptyStateView(QWidget* parent)
    : QWidget(parent), m_icon(new QLabel), m_title(new DXSlateLabel({}, look::Font::Title)),
      m_message(new DXSlateLabel({}, look::Font::Body, DXSlateLabel::Tone::Secondary)), m_buttons(new QHBoxLayout)
{
    m_icon->setContentsMargins(0, 0, 0, look::kSpacing);
    m_message->setWordWrap(true);
    m_buttons->setContentsMargins(0, look::kSpacing, 0, 0);
    m_buttons->setAlignment(Qt::AlignHCenter);

    auto* middle = new QWidget;
    middle->setMaximumWidth(kTextWidth);
    auto* column = new QVBoxLayout(middle);
    column->setContentsMargins({});
    // Spare height is split four to five, so the block sits a little above the middle: of 90 spare
    // pixels, 40 go above it.
    column->addStretch(4);
    for (QLabel* label : std::initializer_list<QLabel*>{m_icon, m_title, m_message}) {
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    column->addLayout(m_buttons);
    column->addStretch(5);

    auto* row = new QHBoxLayout(this);
    row->addStretch();
    row->addWidget(middle, 1);
    row->addStretch();
}

void EmptyStateView::setState(const QString& iconName, const QString& title, const QString& message)
{
    m_icon->setPixmap(look::icon(iconName, look::colors().disabledText).pixmap(kIconSide));
    m_icon->setVisible(!iconName.isEmpty());
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    m_message->setText(message);
    m_message->setVisible(!message.isEmpty());
}

QPushButton* EmptyStateView::addButton(const QString& title)
{
    auto* button = new QPushButton(title);
    // The row is still empty for the first button only, so later ones never take over as the
    // default.
    button->setDefault(m_buttons->count() == 0);
    m_buttons->addWidget(button);
    return button;
}

#include "controls/DXSlateRelinkTextField.h"

#include "controls/DXSlateLabel.h"
#include "controls/Figures.h"
#include "platform/Texts.h"

DXSlateRelinkTextField::DXSlateRelinkTextField(QWidget* parent)
    : QWidget(parent), m_matched(new DXSlateLabel({}, look::Font::Display)),
      m_total(new DXSlateLabel({}, look::Font::Display))
{
    constexpr auto dim = DXSlateLabel::Tone::Secondary;
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins({});
    grid->setVerticalSpacing(0);
    grid->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_matched, 0, 0, Qt::AlignCenter);
    grid->addWidget(new DXSlateLabel("/", look::Font::Display, dim), 0, 1);
    grid->addWidget(m_total, 0, 2, Qt::AlignCenter);
    grid->addWidget(new DXSlateLabel(LocalizedString("controls.relink.matched"), look::Font::Small, dim), 1, 0,
                    Qt::AlignCenter);
    grid->addWidget(new DXSlateLabel(LocalizedString("controls.relink.total"), look::Font::Small, dim), 1, 2,
                    Qt::AlignCenter);
    showCounts(0, 0);
}

void DXSlateRelinkTextField::showCounts(qint64 count, qint64 totalCount)
{
    m_matched->setText(decimalString(count));
    m_total->setText(decimalString(totalCount));
}

void DXSlateRelinkTextField::showSizes(qint64 bytes, qint64 totalBytes)
{
    const auto brief = [](qint64 size) { return size < 1000 ? QString::number(size) + " B" : fileSizeString(size); };
    m_matched->setText(brief(bytes));
    m_total->setText(brief(totalBytes));
}

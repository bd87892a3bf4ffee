/*
 * Shows the progress of a transfer as two captioned bars, one for the whole and one for the
 * current file. TransferView keeps no status of its own: each `display` call replaces all the
 * texts and both bar values.
 */
#include "app/import/views/TransferView.h"

#include "controls/DXSlateLabel.h"
#include "controls/Indicators.h"

CaptionedBar::CaptionedBar()
    : m_above(new DXSlateLabel), m_bar(new DXSlateAppProgressBar),
      m_left(new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary)),
      m_right(new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary))
{
    m_above->setElideMode(Qt::ElideMiddle);
    m_right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins({});
    grid->setVerticalSpacing(4);
    grid->addWidget(m_above, 0, 0, 1, 2);
    grid->addWidget(m_bar, 1, 0, 1, 2);
    grid->addWidget(m_left, 2, 0);
    grid->addWidget(m_right, 2, 1);
}

// Without a fraction the bar animates, to show work of unknown length, and its value is 0. With
// 0.4 it stands still at 0.4.
void CaptionedBar::display(const QString& above, std::optional<double> fraction, const QString& left,
                           const QString& right)
{
    m_above->setText(above);
    m_bar->setAnimates(!fraction);
    m_bar->setFloatValue(fraction.value_or(0));
    m_left->setText(left);
    m_right->setText(right);
}

TransferView::TransferView() : m_whole(new CaptionedBar), m_file(new CaptionedBar)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(look::kMargin);
    column->addWidget(m_whole);
    column->addWidget(m_file);
}

void TransferView::display(const TransferStatus& status)
{
    m_whole->display(status.activity, status.fraction, status.position, status.size);
    // The file's bar has no position to report, so its left caption stays empty.
    m_file->display(status.fileName, status.fileFraction, {}, status.fileSize);
}

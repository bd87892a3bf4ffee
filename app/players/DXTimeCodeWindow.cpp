#include "app/players/DXTimeCodeWindow.h"

#include "app/Utils/Preferences.h"
#include "controls/DXSlateLabel.h"
#include "platform/Texts.h"

namespace {

/// The digits are all of one width, so one measurement tells the size.
QFont largestFontWithin(QSize area, const QString& text)
{
    constexpr int kTrialSize = 100;
    QFont font = look::font(look::Font::Timecode);
    font.setPixelSize(kTrialSize);
    const QSizeF trial = QFontMetricsF(font).size(0, text);
    font.setPixelSize(
        std::max(1, int(kTrialSize * std::min(area.width() / trial.width(), area.height() / trial.height()))));
    return font;
}

} // namespace

DXTimeCodeWindow::DXTimeCodeWindow(QWidget* owner)
    : DXSlateHUDWindow(LocalizedString("command.show.timecode.viewer"), owner),
      m_title(new DXSlateLabel({}, look::Font::Body, DXSlateLabel::Tone::Secondary))
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameAutosaveName("TimecodeWindow");
    m_title->setAlignment(Qt::AlignCenter);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(look::kMargin, look::kSpacing, look::kMargin, look::kSpacing);
    column->addWidget(m_title);
    column->addStretch();
    setMinimumSize(160, 70);
    resize(360, 110);
    connect(this, &DXSlateHUDWindow::closed, [] { preferences::displayTimecodeViewer.set(false); });
}

void DXTimeCodeWindow::setTitle(const QString& title)
{
    m_title->setText(title);
}

void DXTimeCodeWindow::updateTimeCode(const QString& text)
{
    m_timeCode = text;
    update();
}

void DXTimeCodeWindow::showWindow()
{
    show();
    preferences::displayTimecodeViewer.set(true);
}

void DXTimeCodeWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), look::colors().content);
    if (m_timeCode.isEmpty())
        return;
    QRect area = rect() - layout()->contentsMargins();
    area.setTop(m_title->geometry().bottom());
    painter.setFont(largestFontWithin(area.size(), m_timeCode));
    painter.setPen(look::colors().brightText);
    painter.drawText(area, Qt::AlignCenter, m_timeCode);
}

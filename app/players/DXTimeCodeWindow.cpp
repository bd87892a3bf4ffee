#include "app/players/DXTimeCodeWindow.h"

#include "app/Utils/Preferences.h"
#include "controls/DXSlateLabel.h"
#include "platform/Texts.h"

namespace {

const QString kNoTime = "00:00:00:00";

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
    setTitle({});
    connect(this, &DXSlateHUDWindow::closed, [] { preferences::displayTimecodeViewer.set(false); });
}

void DXTimeCodeWindow::setTitle(const QString& title)
{
    // Never a blank window: without a title it says what brings one.
    m_title->setText(title.isEmpty() ? LocalizedString("play.timecode.nothing") : title);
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
    // Until a player gives a time, a quiet zero holds its place, at the size that the time will have.
    const bool isBlank = m_timeCode.isEmpty();
    const QString shown = isBlank ? kNoTime : m_timeCode;
    QRect area = rect() - layout()->contentsMargins();
    area.setTop(m_title->geometry().bottom());
    painter.setFont(largestFontWithin(area.size(), shown));
    painter.setPen(isBlank ? look::colors().disabledText : look::colors().brightText);
    painter.drawText(area, Qt::AlignCenter, shown);
}

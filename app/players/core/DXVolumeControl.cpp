/*
 * Shows a speaker button and a row of bars, and turns presses, drags and arrow keys into a level.
 * The user's input passes through chooseVolume or toggleMuted, which call the plain setters and
 * then signal; the setters alone stay silent, so an owner can pass in a player's state without an
 * echo. Muting leaves m_volume alone, and unmuting lights the same bars again.
 */
#include "app/players/core/DXVolumeControl.h"

#include "controls/DXSlateRokButton.h"
#include "controls/Look.h"
#include "platform/Texts.h"

namespace {

constexpr int kBars = 5;
constexpr int kBarPitch = 7;
constexpr int kBarsHeight = 14;

} // namespace

DXVolumeControl::DXVolumeControl(QWidget* parent)
    : QWidget(parent), m_speaker(new DXSlateRokButton("volume-off-fill", LocalizedString("play.mute")))
{
    setToolTip(LocalizedString("play.volume"));
    setAccessibleName(toolTip());
    setFocusPolicy(Qt::TabFocus);
    auto* row = new QHBoxLayout(this);
    // The right margin keeps 35 pixels free for the bars, which are painted there and are not in
    // the layout.
    row->setContentsMargins(0, 0, kBars * kBarPitch, 0);
    row->addWidget(m_speaker);
    connect(m_speaker, &QToolButton::clicked, this, &DXVolumeControl::toggleMuted);
}

void DXVolumeControl::setVolume(double volume)
{
    m_volume = volume;
    update();
}

void DXVolumeControl::setMuted(bool muted)
{
    m_muted = muted;
    m_speaker->setIconName(muted ? "volume-mute-fill" : "volume-off-fill");
    m_speaker->setDescription(LocalizedString(muted ? "play.unmute" : "play.mute"));
    update();
}

void DXVolumeControl::chooseVolume(double volume)
{
    setVolume(std::clamp(volume, 0.0, 1.0));
    emit changedVolume(m_volume);
}

void DXVolumeControl::toggleMuted()
{
    setMuted(!m_muted);
    emit changedMuted(m_muted);
}

QRect DXVolumeControl::barsRect() const
{
    return {width() - kBars * kBarPitch, (height() - kBarsHeight) / 2, kBars * kBarPitch, kBarsHeight};
}

void DXVolumeControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = barsRect();
    // A product just under a whole number, such as 2.9999999, would be cut to 2 bars; the small
    // addition makes it 3.
    const int lit = m_muted ? 0 : int(m_volume * kBars + 1e-6);
    const QColor on = hasFocus() ? look::colors().accent : look::colors().text;
    for (int bar = 0; bar < kBars; ++bar) {
        // The bars grow evenly from 4 to the full 14 pixels: 4, 6.5, 9, 11.5 and 14.
        const double tall = 4 + (area.height() - 4) * bar / (kBars - 1);
        const QRectF rect(area.left() + bar * kBarPitch, area.bottom() - tall, kBarPitch - 3, tall);
        look::paintRounded(painter, rect, bar < lit ? on : look::colors().border, {}, 1);
    }
}

void DXVolumeControl::mousePressEvent(QMouseEvent* event)
{
    mouseMoveEvent(event);
}

// Also serves the press. One pixel into the bars gives 7 / 35 = 0.2, one bar; the very edge gives
// 6 / 35, which lights none, so dragging left reaches silence.
void DXVolumeControl::mouseMoveEvent(QMouseEvent* event)
{
    // Shifted by nearly a bar, so that a click on a bar lights it.
    if (!m_muted && event->buttons() == Qt::LeftButton)
        chooseVolume((event->position().x() - barsRect().left() + kBarPitch - 1) / barsRect().width());
}

void DXVolumeControl::mouseReleaseEvent(QMouseEvent* event)
{
    // While muted, presses and moves set no level; a click on the control unmutes instead.
    if (m_muted && event->button() == Qt::LeftButton && rect().contains(event->pos()))
        toggleMuted();
}

void DXVolumeControl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Right)
        chooseVolume(m_volume + 1.0 / kBars);
    else if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Left)
        chooseVolume(m_volume - 1.0 / kBars);
    else
        QWidget::keyPressEvent(event);
}

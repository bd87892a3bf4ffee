/*
 * Decodes an audio file to peaks in the background and draws a band for each channel, with the
 * playhead or a selection on top. The bands are kept in m_bands, so a moving playhead repaints
 * only the overlay; closeAudio empties that pixmap, and paintEvent draws it anew when its size no
 * longer fits. The pointer's values go out as signals, and the owner answers with setValue and
 * setSelection; a press by itself only clears the selection.
 */
#include "app/players/core/DXWaveFormView.h"

#include "controls/Look.h"
#include "platform/Texts.h"

namespace {

constexpr int kResolution = 2000;
constexpr double kSideRoom = 3.5;
constexpr double kBandPadding = 6;
constexpr double kVerticalScale = 0.5;
constexpr QColor kBackColor(27, 46, 74);
constexpr QColor kWaveColor(10, 162, 243);
constexpr QColor kCentreLineColor(84, 112, 150);
constexpr QColor kSelectionColor(255, 209, 2);

using Outlines = std::vector<std::vector<float>>;

Outlines readOutlines(const QString& path, const WaveSampleProvider::Format& format, const CancelToken& cancel)
{
    Outlines outlines;
    const auto samples = WaveSampleProvider::createSampleData(path, format, cancel);
    // Without sample data the result is empty, and the view shows its plain background.
    for (int channel = 0; samples && channel < samples->channelCount(); ++channel)
        outlines.push_back(samples->dataForResolution(kResolution, channel));
    return outlines;
}

/// One column for each pixel, mirrored about the band's centre line.
void paintBand(QPainter& painter, const QRectF& band, const std::vector<float>& peaks, qreal pixelRatio)
{
    const double middle = band.center().y();
    // At a band height of 100 a peak of 1 reaches (50 - 6) * 0.5 = 22 pixels to each side of the
    // centre.
    const double reach = (band.height() / 2 - kBandPadding) * kVerticalScale;
    const auto columns = size_t(std::max(0.0, band.width() * pixelRatio));
    painter.fillRect(QRectF(band.left(), middle - 0.5, band.width(), 1), kCentreLineColor);
    for (size_t column = 0; column < columns && !peaks.empty(); ++column) {
        const size_t first = column * peaks.size() / columns;
        // Each column takes the highest of its peaks: 2000 peaks on 500 columns make groups of 4.
        // With more columns than peaks a group could be empty, so it holds at least one and
        // neighbours share it.
        const size_t end = std::max(first + 1, (column + 1) * peaks.size() / columns);
        const double half = *std::max_element(peaks.data() + first, peaks.data() + end) * reach;
        painter.fillRect(QRectF(band.left() + double(column) / pixelRatio, middle - half, 1 / pixelRatio, 2 * half),
                         kWaveColor);
    }
}

} // namespace

DXWaveFormView::DXWaveFormView(QWidget* parent) : QWidget(parent)
{
    setAccessibleName(LocalizedString("play.waveform"));
}

DXWaveFormView::~DXWaveFormView()
{
    closeAudio();
}

void DXWaveFormView::openAudio(const QString& path, const WaveSampleProvider::Format& format)
{
    closeAudio();
    // Made after closeAudio, which would cancel it. The copy in the callback tells this decoding
    // from a later one.
    const CancelToken cancel = m_decoding.emplace();
    dispatch::run(
        this, [=] { return readOutlines(path, format, cancel); },
        [this, cancel](Outlines outlines) {
            // A result may still arrive after another file was opened or the view was closed; it
            // must not replace the newer state.
            if (cancel.isCancelled())
                return;
            // Drops the old bands and asks for a repaint. It clears m_outlines too, so the new
            // ones are stored after it.
            closeAudio();
            m_outlines = std::move(outlines);
        });
}

void DXWaveFormView::closeAudio()
{
    if (const auto decoding = std::exchange(m_decoding, std::nullopt))
        decoding->cancel();
    m_outlines.clear();
    m_bands = {};
    update();
}

void DXWaveFormView::setValue(double value)
{
    m_value = value;
    update();
}

void DXWaveFormView::setMaxValue(double value)
{
    // At least 1, because xOf divides by it.
    m_maxValue = std::max(value, 1.0);
    update();
}

void DXWaveFormView::setSelection(double from, double to)
{
    m_selectionFrom = from;
    m_selectionTo = to;
    update();
}

double DXWaveFormView::xOf(double value) const
{
    // Rounded to whole pixels within the side room: at width 407 and a maximum of 1000, value 250
    // lies at 100 + 3.5.
    return std::round(value * (width() - 2 * kSideRoom) / m_maxValue) + kSideRoom;
}

double DXWaveFormView::valueAt(double x) const
{
    // The reverse of xOf. A pointer beyond either end gives 0 or the maximum, and a view narrower
    // than its side room doesn't divide by zero.
    return std::round(std::clamp((x - kSideRoom) / std::max(1.0, width() - 2 * kSideRoom), 0.0, 1.0) * m_maxValue);
}

QPixmap DXWaveFormView::drawBands() const
{
    // Sized in device pixels to stay sharp, while the ratio lets the painting use widget
    // coordinates. paintEvent compares with the same product, so the two must agree.
    QPixmap bands(size() * devicePixelRatioF());
    bands.setDevicePixelRatio(devicePixelRatioF());
    bands.fill(kBackColor);
    QPainter painter(&bands);
    for (int channel = 0; channel < channels(); ++channel) {
        const double tall = double(height()) / channels();
        const QRectF band(kSideRoom, channel * tall, width() - 2 * kSideRoom, tall);
        if (channel > 0)
            painter.fillRect(QRectF(0, band.top(), width(), 1), look::colors().content);
        paintBand(painter, band, m_outlines[channel], devicePixelRatioF());
    }
    return bands;
}

void DXWaveFormView::paintEvent(QPaintEvent*)
{
    if (m_bands.size() != size() * devicePixelRatioF())
        m_bands = drawBands();
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_bands);
    painter.setRenderHint(QPainter::Antialiasing);
    // The playhead shows only while a selection edge is unset.
    if (m_selectionFrom == kNoSelection || m_selectionTo == kNoSelection)
        return painter.fillRect(QRectF(xOf(m_value) - 0.75, 1, 1.5, height() - 2), Qt::white);
    painter.setPen(QPen(kSelectionColor, 1.5));
    painter.setBrush(look::colors().hover);
    painter.drawRoundedRect(QRectF(QPointF(xOf(m_selectionFrom), 1), QPointF(xOf(m_selectionTo), height() - 1)), 3, 3);
}

void DXWaveFormView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return event->ignore();
    setSelection(kNoSelection, kNoSelection);
    // The fixed end of a drag that may follow.
    m_pressedValue = valueAt(event->position().x());
    emit mouseDown(m_pressedValue);
}

void DXWaveFormView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::LeftButton)
        return;
    const double value = valueAt(event->position().x());
    // Compared in pixels, so a tremble of one pixel selects nothing however many values it spans.
    // The ends are ordered, so a drag to the left works too.
    if (std::abs(xOf(value) - xOf(m_pressedValue)) > 1)
        emit selectionDragged(std::min(value, m_pressedValue), std::max(value, m_pressedValue));
    emit mouseDown(value);
}

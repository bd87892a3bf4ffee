#pragma once

#include "platform/playback/WaveSampleProvider.h"

#include <QPixmap>
#include <QWidget>

/// A sound's waveform, one band for each channel, with the playhead and a selected range. Values are samples.
class DXWaveFormView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kNoSelection = -1;

    explicit DXWaveFormView(QWidget* parent = nullptr);
    ~DXWaveFormView() override;

    /// Decodes in the background; the bands appear when that is done. A file that can't be read leaves them away.
    void openAudio(const QString& path, const WaveSampleProvider::Format& format);

    /// Removes the bands, and cancels the decoding.
    void closeAudio();

    bool isDecoding() const { return m_decoding.has_value(); }
    int channels() const { return int(m_outlines.size()); }

    void setValue(double value);
    void setMaxValue(double value);

    /// The range shows, in place of the playhead, when both ends are set.
    void setSelection(double from, double to);

signals:
    /// The user pressed or dragged at this value.
    void mouseDown(double value);

    /// The user dragged out a range; `from` is never after `to`.
    void selectionDragged(double from, double to);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    double xOf(double value) const;
    double valueAt(double x) const;
    QPixmap drawBands() const;

    std::optional<CancelToken> m_decoding;
    std::vector<std::vector<float>> m_outlines;
    QPixmap m_bands;
    double m_value = 0;
    double m_maxValue = 1;
    double m_selectionFrom = kNoSelection;
    double m_selectionTo = kNoSelection;
    double m_pressedValue = 0;
};

#pragma once

#include "platform/Dispatch.h"

#include <vector>

/// The peaks of a sound file, for drawing its waveform.
class WaveSampleProvider {
public:
    /// What the catalog says of the file. The sound is converted to match; a 0 means the file's own.
    struct Format {
        int channels = 0;
        int sampleRate = 0;
        double duration = 0; ///< Seconds. A longer sound gets coarser bins.
    };

    /// Decodes the whole file, and so waits. Any thread.
    static Result<WaveSampleProvider> createSampleData(const QString& path, const Format& format,
                                                       const CancelToken& cancel = {});

    /// How many samples make one peak.
    static int binSize(double duration);

    int channelCount() const { return int(m_peaks.size()); }

    /// At most `resolution` peaks from 0 to 1, each channel scaled by its own extremes. An unknown channel is the
    /// first.
    std::vector<float> dataForResolution(int resolution, int channel) const;

private:
    std::vector<std::vector<float>> m_peaks;
};

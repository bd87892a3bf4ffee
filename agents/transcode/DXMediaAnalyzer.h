#pragma once

#include "agents/transcode/DXMediaTime.h"

#include <QSize>
#include <QStringList>

#include <optional>

namespace transcode {

/// Picks facts out of what ffmpeg and REDline print. A size that is not found is 0 x 0.
class DXMediaAnalyzer {
public:
    static std::optional<DXMediaTime> ffmpegMediaDuration(const QString& text);

    /// Of the first video stream.
    static QSize ffmpegMediaSize(const QString& text);

    /// Stream identifiers such as "0:1".
    static QStringList ffmpegVideoStream(const QString& text);
    static QStringList ffmpegAudioStream(const QString& text);

    /// Arguments that split each audio stream of a known layout into one track for each channel.
    static QStringList ffmpegAudioChannelSplitOption(const QString& text);

    /// How far the last status line in the text has come.
    static std::optional<DXMediaTime> ffmpegProgressTime(const QString& text);

    static QSize redlineMediaSize(const QString& text);

    /// The fraction done, from the last status line in the text.
    static std::optional<double> redlineProgress(const QString& text);

    /// The last complaint in the text.
    static std::optional<QString> redlineError(const QString& text);
};

} // namespace transcode

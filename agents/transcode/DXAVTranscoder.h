#pragma once

#include "agents/transcode/MovieFormat.h"
#include "agents/transcode/ProgramRun.h"
#include "platform/media/Probe.h"

namespace transcode {

/// The transcoder for ordinary media: it re-encodes the video and carries the sound and the timecode over, frame for
/// frame.
class DXAVTranscoder {
public:
    enum class Type {
        Compact = 0,        ///< For previews: upright, never enlarged, with a limited bit rate, and quick to seek in.
        HighResolution = 1, ///< For masters: every track, with the sound as PCM.
    };

    struct Options {
        Type type = Type::HighResolution;
        Codec codec = Codec::H264;
        QSize box; ///< The picture is fitted into it; an empty one keeps the source's size.

        // For `Compact` only.
        qint64 videoBitrate = 1'000'000;
        qint64 audioBitrate = 128'000; ///< Of one AAC track that mixes all the others; 0 keeps them, as PCM.
        int mixChannels = 1;
    };

    /// Reads the source's facts.
    static Result<DXAVTranscoder> open(const QString& sourcePath, const Options& options);

    /// The size of the picture that will be written; empty for a source without video.
    QSize targetSize() const;

    /// What ffmpeg is run with.
    QStringList arguments(const QString& destinationPath) const;

    /// Blocks until the movie is written. A run that fails may leave a part of it, so write to a `DraftFile`.
    Result<> transcode(const QString& destinationPath, const RunContext& context) const;

private:
    DXAVTranscoder(QString sourcePath, Options options, media::Facts source);

    bool isCompact() const { return m_options.type == Type::Compact; }
    bool mixesSound() const { return isCompact() && m_options.audioBitrate != 0; }
    QSize sourceSize() const;
    QString videoFilter() const;
    QStringList videoArguments() const;
    QStringList audioArguments() const;

    QString m_sourcePath;
    Options m_options;
    media::Facts m_source;
};

} // namespace transcode

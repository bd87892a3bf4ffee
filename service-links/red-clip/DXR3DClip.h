#pragma once

#include "service-links/red-clip/RedDecoder.h"

#include <optional>

class QImage;

/// Starts the RED decoder, once in a process and before any clip is loaded; 0 is success.
int DXR3DInitialize();

/// Ends it, after the last clip was closed.
void DXR3DFinalize();

/// A clip of a RED camera, for one thread at a time. While none is open, everything reads as zero or empty.
class DXR3DClip {
public:
    /// How much of the picture to decode.
    enum class ImageMode { Full = 0, HalfPremium = 1, Half = 2, Quarter = 3, Eighth = 4, Sixteenth = 5 };

    /// Whether the path ends in ".r3d", in any case.
    static bool isClipPath(const QString& path);

    /// Nothing when the file can't be loaded.
    static std::optional<DXR3DClip> clipWithFile(const QString& path);

    red::LoadStatus Load(const QString& path);
    void close();

    const QString& filePath() const { return m_filePath; }
    const QVariantMap& metadata() const { return m_facts.metadata; }

    qint64 videoTrackCount() const { return m_facts.videoTrackCount; }
    qint64 videoFrameCount() const { return m_facts.videoFrameCount; }
    int width() const { return m_facts.size.width(); }
    int height() const { return m_facts.size.height(); }
    qint64 audioChannelCount() const { return m_facts.audioChannelCount; }
    qint64 audioSampleCount() const { return m_facts.audioSampleCount; }
    float videoAudioFrameRate() const { return m_facts.videoAudioFrameRate; }
    float timecodeFrameRate() const { return m_facts.timecodeFrameRate; }

    QString redcode() const { return item("REDCODE").toString(); }
    int audioSampleSize() const { return item("sample_size").toInt(); }
    bool isStereo() const { return item("stereo_setup").toBool(); }
    int audioSampleRate() const { return item("samplerate").toInt(); }
    bool userTimecodePreference() const { return item("user_timecode_preference").toBool(); }
    QString startAbsoluteTimecode() const { return item("start_absolute_timecode").toString(); }
    QString startEdgeTimecode() const { return item("start_edge_timecode").toString(); }
    QString originalFilename() const { return item("original_filename").toString(); }
    int framerateDenominator() const { return item("framerate_denominator").toInt(); }
    int framerateNumerator() const { return item("framerate_numerator").toInt(); }
    int dropFrameCount() const { return item("dropped_frame_count").toInt(); }
    QString resolutionFormatName() const { return item("resolution_format_name").toString(); }

    /// Empty for a frame that the clip does not have.
    QString timecodeAtFrameNumber(qint64 frame) const { return timecodeAt(red::TimecodeTrack::Default, frame); }
    QString edgeTimecodeAtFrameNumber(qint64 frame) const { return timecodeAt(red::TimecodeTrack::Edge, frame); }
    QString endAbsoluteTimecode() const;

    /// The clip's length as a timecode text.
    QString timecodeDuration() const;
    qint64 startFrameNumberFromTimeCodeString(const QString& text) const;

    /// A frame with 16 bits to a sample, decoded straight at the mode's size. Null when that fails.
    QImage frameImageAtFrameNumber(qint64 frame, ImageMode mode);

    static red::DecodeMode videoDecodeModeForImageMode(ImageMode mode);
    static int divisionValueForVideoDecodeMode(red::DecodeMode mode);

    /// The "mediainfo" of an asset's record. Nothing for a clip without metadata.
    std::optional<QVariantMap> mediaInfo() const;

    /// The same facts as the interchange writers take them: "duration", "video" and the list "audio".
    std::optional<QVariantMap> mediaInfoForFCPX() const;

private:
    QVariant item(const char* key) const { return m_facts.metadata.value(QLatin1String(key)); }
    bool hasFrame(qint64 frame) const { return m_clip && frame >= 0 && frame < videoFrameCount(); }
    QString timecodeAt(red::TimecodeTrack track, qint64 frame) const;
    QVariantMap videoEntries() const;
    QVariantMap audioEntries() const;

    QString m_filePath;
    std::unique_ptr<red::OpenClip> m_clip;
    red::ClipFacts m_facts;
};

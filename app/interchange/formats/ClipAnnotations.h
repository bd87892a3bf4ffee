#pragma once

#include "app/interchange/formats/DXFCPXAnalyzer.h"
#include "catalog-client/core/Models.h"

namespace interchange {

/// How an asset measures time. A position is in frames for a video and in seconds for a sound.
class MediaClock {
public:
    /// Nothing for a still or a document, and while the record lacks the frame rate or the sample rate.
    static std::optional<MediaClock> of(const client::DXAsset& asset);

    bool isVideo() const { return m_sampleRate == 0; }
    double position(const DXFCPXTime& time) const;

    /// The mark as an annotation at a position; `origin` is that of the file's first frame. It belongs to no asset yet.
    client::AnnotationPtr annotation(const DXFCPXMark& mark, double position, double origin) const;

private:
    float m_frameRate = 0;
    bool m_isDrop = false;
    int m_sampleRate = 0;
};

/// What a clip's markers, keyword ranges and ratings come to on the asset that holds its medium.
struct ClipAnnotations {
    client::AnnotationList annotations; ///< Those that begin within the clip.
    QStringList keywords;               ///< From the ranges that cover the whole medium.
    qint64 durationValue = 0;           ///< The medium's length, as a whole position.

    static ClipAnnotations of(const DXFCPXAssetItem& clip, const client::DXAsset& asset);
};

} // namespace interchange

/*
 * Translates the marks of a clip in an FCPXML document into annotations of the asset that holds
 * its medium. MediaClock, built from the asset's media record, converts the document's times to
 * frames or seconds. ClipAnnotations::of uses it to place the marks on the medium's own time line,
 * drops those that begin outside the clip, and collects keywords from those that span the whole
 * medium.
 */
#include "app/interchange/formats/ClipAnnotations.h"

#include "catalog-client/core/AssetAnnotations.h"
#include "catalog-client/core/DXAnnotation.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/timecode/DXTimecode.h"

#include <cmath>

using namespace client;

namespace interchange {
namespace {

/// Far below a sample, and far above what adding fractions of a second loses.
constexpr double kRoundingError = 1e-7;

// Favorites and rejects share one type; isReject tells them apart.
MarkerType markerTypeOf(DXFCPXMark::Kind kind)
{
    using enum DXFCPXMark::Kind;
    return kind == Marker ? MarkerType::Marker : kind == Keyword ? MarkerType::KeywordRange : MarkerType::Favorite;
}

// For a sound the annotation counts samples while durationValue is in whole seconds. So its length
// is read back from the timecode and cut off the same way: 10.4 seconds counts as 10.
bool coversMedium(const DXAnnotation& annotation, const MediaClock& clock, qint64 durationValue)
{
    const qint64 length =
        clock.isVideo() ? annotation.duration : static_cast<qint64>(secondsFromTimeString(annotation.durationTimecode));
    return annotation.startFrame == 0 && length == durationValue;
}

} // namespace

std::optional<MediaClock> MediaClock::of(const DXAsset& asset)
{
    const QVariantMap info = asset.metaValue(u"mediainfo").toMap();
    MediaClock clock;
    // The sample rate is what makes a clock one for sound, so a video must leave it at 0.
    if (asset.type() == AssetType::Video) {
        clock.m_frameRate = info["video_frame_rate"].toFloat();
        clock.m_isDrop = info["video_dropframe"].toInt() != 0;
    } else if (asset.type() == AssetType::Audio) {
        clock.m_sampleRate = info["audio_sample_rate"].toInt();
    }
    return clock.m_frameRate > 0 || clock.m_sampleRate > 0 ? std::optional(clock) : std::nullopt;
}

double MediaClock::position(const DXFCPXTime& time) const
{
    if (!isVideo() || time.timeScale < 1)
        return time.seconds();
    return double(DXTimecode::fromTimeValue(m_frameRate, time.timeScale, time.timeValue, m_isDrop).frameNumber());
}

// The start counts from the origin, in frames or samples, while the timecodes keep the absolute
// position. At 48000 Hz, a mark at 2.5 s with the origin at 0.5 s starts at 120000 - 24000 =
// 96000. A marker lasts one frame in a video and no time in a sound.
AnnotationPtr MediaClock::annotation(const DXFCPXMark& mark, double at, double origin) const
{
    const double markerLength = isVideo() ? 1 : 0;
    const double length = mark.kind == DXFCPXMark::Kind::Marker ? markerLength : position(mark.duration);
    const auto count = [this](double value) { return std::llround(isVideo() ? value : value * m_sampleRate); };
    const auto text = [&](double value) {
        return isVideo() ? timecode::textOfFrame(count(value), m_frameRate, m_isDrop) : timeStringWithSeconds(value);
    };
    return std::make_shared<DXAnnotation>(DXAnnotation{.startFrame = count(at) - count(origin),
                                                       .duration = count(length),
                                                       .comment = mark.text,
                                                       .note = mark.note,
                                                       .startTimecode = text(at),
                                                       .endTimecode = text(at + length),
                                                       .durationTimecode = text(length),
                                                       .markerType = markerTypeOf(mark.kind),
                                                       .isReject = mark.kind == DXFCPXMark::Kind::Reject});
}

ClipAnnotations ClipAnnotations::of(const DXFCPXAssetItem& clip, const DXAsset& asset)
{
    const auto clock = MediaClock::of(asset);
    if (!clock)
        return {};
    const double first = clock->position(clip.start);
    const double last = first + clock->position(clip.duration);
    // The marks of a multicam or sync clip lie on its own time line, in which this clip begins somewhere.
    const double begin =
        clock->position(clip.multicamStart) + clock->position(clip.offset) - clock->position(clip.baseStart);
    // If the clip begins at frame 100 of that time line and shows its medium from frame 40, the
    // shift is -60, and a mark at 130 lands on frame 70.
    const double shift = clip.isMulticam() ? first - begin : 0;

    ClipAnnotations found{.durationValue = static_cast<qint64>(clock->position(clip.originDuration))};
    for (const DXFCPXMark& mark : clip.annotations) {
        const double at = clock->position(mark.start.value_or(DXFCPXTime{})) + shift;
        const AnnotationPtr annotation = clock->annotation(mark, at, clock->position(clip.originStart));
        // Just the beginning of a mark is tested, with both ends of the clip included, so a range
        // may run on past the end.
        if (annotation->startFrame < 0 || at < first - kRoundingError || at > last + kRoundingError)
            continue;
        annotation->assetID = asset.id();
        annotation->fcpxEventID = clip.eventUID;
        found.annotations << annotation;
        if (coversMedium(*annotation, *clock, found.durationValue)) {
            for (const QString& keyword : mark.text.split(','))
                found.keywords << keyword.trimmed();
        }
    }
    // Empty pieces come from texts such as "beach, sunset,".
    found.keywords.removeAll(QString());
    return found;
}

} // namespace interchange

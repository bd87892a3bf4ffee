/*
 * Turns positions in a medium into annotations with written times. A clock is chosen by the
 * asset's type, counting samples for sound and frames otherwise, and bundles a text function with
 * the origin that is added to positions but not to durations.
 */
#include "app/annotations/AnnotationClock.h"

#include "app/browser/search/AssetPresentation.h"
#include "app/players/core/AssetPlayerView.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "platform/timecode/Timecode.h"

using namespace client;

AnnotationClock AnnotationClock::of(const AssetPlayerView& player)
{
    const media::Facts& movie = player.player().facts();
    if (player.asset()->type() == AssetType::Audio) {
        const int sampleRate = DXGetTimeScale(movie);
        // The origin is the recording time in samples: a start of 2 s at 48000 Hz gives 96000.
        return ofSound(player.asset(), sampleRate, std::llround(audioStartSeconds(player.asset()) * sampleRate));
    }
    // Captures the facts by value, because the function is stored in the clock and outlives this
    // call.
    const auto text = [movie](qint64 frames) { return timecodeForFrameNumber(movie, frames).timeCodeString(); };
    return {player.asset(), text, player.player().startFrame()};
}

AnnotationClock AnnotationClock::ofSound(const AssetPtr& asset, int sampleRate, qint64 origin)
{
    // A rate of 0 becomes 1 to avoid dividing by zero. As a double it keeps fractions: 72000
    // samples at 48000 Hz are 1.5 s.
    const double rate = std::max(sampleRate, 1);
    return {asset, [rate](qint64 samples) { return timeStringWithSeconds(double(samples) / rate); }, origin};
}

AnnotationPtr AnnotationClock::annotation(MarkerType kind, qint64 start, qint64 duration, const QString& comment) const
{
    // With origin 96000, start 48000 and duration 24000, the texts are written for 144000, 168000
    // and 24000. The stored startFrame stays 48000, without the origin.
    auto made = std::make_shared<DXAnnotation>(DXAnnotation{.startFrame = start,
                                                            .duration = duration,
                                                            .comment = comment,
                                                            .startTimecode = text(origin + start),
                                                            .endTimecode = text(origin + start + duration),
                                                            .durationTimecode = text(duration),
                                                            .markerType = kind});
    assignToAsset(*made, *asset);
    return made;
}

void assignToAsset(DXAnnotation& annotation, const DXAsset& asset)
{
    annotation.assetID = asset.id();
    if (const FCPXEventPtr event = asset.fcpxEvent(); event && asset.isFCPXLibrary())
        annotation.fcpxEventID = event->id();
}

double audioStartSeconds(const AssetPtr& asset)
{
    // Negative values become 0, and milliseconds become seconds: 1500 gives 1.5.
    return double(std::max<qint64>(0, presentation::audioStartMS(asset))) / 1000;
}

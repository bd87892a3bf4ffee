/*
 * Mirrors the store's loaded annotations onto the sliders of the video and audio players, and
 * steers the player that is on screen. Store changes, players becoming ready and the observed
 * notifications all lead to `reloadMarks`, which fills both sliders anew and then tells listeners.
 * Marks, selection and position live in the players and their sliders, so the methods that move or
 * mark ask `player` afresh and do nothing when it is null.
 */
#include "app/annotations/AnnotationTimeline.h"

#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "app/annotations/AnnotationStore.h"
#include "app/players/DXPlayViewController.h"
#include "app/players/core/DXAudioPlayViewController.h"
#include "app/players/core/DXThinSlider.h"
#include "app/players/core/DXVideoPlayViewController.h"

using namespace client;

constexpr double kNoMark = DXThinSlider::kNoMark;

AnnotationTimeline::AnnotationTimeline(const AnnotationStore& store, DXPlayViewController& playView)
    : m_store(store), m_playView(playView)
{
    connect(&store, &AnnotationStore::changed, this, &AnnotationTimeline::reloadMarks);
    // The engine also says so after a change between preview and original, which the notifications leave out.
    for (AssetPlayerView* each : players())
        connect(&each->player(), &DXMoviePlayer::ready, this, &AnnotationTimeline::reloadMarks);
    const auto reload = [this] { reloadMarks(); };
    NOTI_PLAY_VIDEO_ERROR.observe(this, reload);
    NOTI_PLAY_AUDIO_ERROR.observe(this, reload);
    NOTI_CONTENT_VIEW_CHANGED.observe(this, reload);
    NOTI_CONTENT_VIEW_SHOW.observe(this, reload);
}

std::array<AssetPlayerView*, 2> AnnotationTimeline::players() const
{
    return {&m_playView.videoPlayViewController(), &m_playView.audioPlayViewController()};
}

// The store and a player can hold different assets for a while, so being loaded and being ready
// are not enough: without the comparison, one asset's annotations would land on another's
// timeline.
bool AnnotationTimeline::holdsAsset(const AssetPlayerView& player) const
{
    return m_store.state() == AnnotationStore::State::Loaded && player.isReady() &&
           isSameAsset(player.asset(), m_store.asset());
}

// Asks both players, on screen or not, whereas `player` also needs the view to allow editing.
AssetPtr AnnotationTimeline::playableAsset() const
{
    const bool isHeld = std::ranges::any_of(players(), [this](AssetPlayerView* each) { return holdsAsset(*each); });
    return isHeld ? m_store.asset() : nullptr;
}

AssetPlayerView* AnnotationTimeline::player() const
{
    return m_playView.editableAnnotation() ? m_playView.selectedPlayer() : nullptr;
}

void AnnotationTimeline::reloadMarks()
{
    for (AssetPlayerView* each : players()) {
        // A player without the store's asset gets an empty list, which clears what its slider
        // showed before.
        each->timeSlider().setAnnotations(holdsAsset(*each) ? m_store.annotations() : AnnotationList());
        each->timeSlider().updateDisplay();
        // In and out marks survive edits and reloads of the annotations, and go only when the
        // player's asset is not the store's.
        if (!isSameAsset(each->asset(), m_store.asset()))
            each->timeSlider().setMarkRange(kNoMark, kNoMark);
    }
    // Comes after both sliders are filled, so that the toolbar and the listeners of
    // `playerChanged` find the new marks.
    m_playView.updateAnnotationToolbar();
    emit playerChanged();
}

void AnnotationTimeline::moveTo(const DXAnnotation& annotation) const
{
    if (!player())
        return;
    if (preferences::playAnnotation())
        player()->seekAndPlayWithFrameNumber(annotation.startFrame);
    else
        player()->seekPlayerWithFrameNumber(annotation.startFrame);
}

void AnnotationTimeline::standOn(const AnnotationPtr& annotation) const
{
    if (!player())
        return;
    player()->seekPlayerWithFrameNumber(annotation->startFrame);
    player()->timeSlider().setValue(double(annotation->startFrame));
    emphasize(annotation);
}

void AnnotationTimeline::emphasize(const AnnotationPtr& annotation) const
{
    if (!player())
        return;
    player()->timeSlider().setSelectedMark(annotation->markerType, annotation);
    player()->timeSlider().setCurrentMark(annotation->markerType, annotation);
}

AnnotationPtr AnnotationTimeline::selectedMark(MarkerType kind) const
{
    return player() ? player()->timeSlider().selectedMark(kind) : nullptr;
}

std::optional<AnnotationTimeline::Range> AnnotationTimeline::markedRange() const
{
    if (!player())
        return {};
    const DXThinSlider& slider = player()->timeSlider();
    if (slider.markIn() == kNoMark || slider.markOut() == kNoMark)
        return {};
    // The marks may stand in either order: in at 120 and out at 48 give a start of 48 and a
    // duration of 72. Equal marks give a duration of 0.
    const auto [first, last] = std::minmax({qint64(slider.markIn()), qint64(slider.markOut())});
    return Range{first, last - first};
}

void AnnotationTimeline::markIn() const
{
    if (!player())
        return;
    DXThinSlider& slider = player()->timeSlider();
    const auto here = double(player()->position());
    // An out mark before the new in mark moves to the end of the slider. On a slider up to 200,
    // marking in at 80 turns an out mark at 50 into 200, but leaves one at 120.
    slider.setMarkRange(here, slider.markOut() < here ? slider.maxValue() : slider.markOut());
}

void AnnotationTimeline::markOut() const
{
    if (!player())
        return;
    DXThinSlider& slider = player()->timeSlider();
    const auto here = double(player()->position());
    // The mirror case: an in mark after the new out mark, or none at all, becomes the slider's
    // start. With out at 50, an in mark at 30 stays and one at 80 is replaced.
    const bool keepsIn = slider.markIn() != kNoMark && slider.markIn() <= here;
    slider.setMarkRange(keepsIn ? slider.markIn() : slider.minValue(), here);
}

void AnnotationTimeline::markWhole() const
{
    if (!player())
        return;
    DXThinSlider& slider = player()->timeSlider();
    slider.setMarkRange(slider.minValue(), slider.maxValue());
}

void AnnotationTimeline::clearMarks() const
{
    if (player())
        player()->timeSlider().setMarkRange(kNoMark, kNoMark);
}

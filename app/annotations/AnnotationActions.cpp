/*
 * Carries out what the user asks of annotations, working on a store, a timeline and a list that it
 * holds by reference and that must outlive it. Adding with an editor first passes beginAdding(),
 * then looks for an annotation already at that place, and creates one only if there is none. A
 * created annotation is stored, selected in the list and stood on before an editor opens. One
 * editor is tracked at a time, and closing it may itself change the store and the marks.
 */
#include "app/annotations/AnnotationActions.h"

#include "app/Utils/DXAlertBox.h"
#include "app/annotations/AnnotationClock.h"
#include "app/annotations/AnnotationEditor.h"
#include "app/annotations/AnnotationListView.h"
#include "app/annotations/AnnotationRules.h"
#include "app/annotations/AnnotationStore.h"
#include "app/players/core/AssetPlayerView.h"
#include "app/players/core/DXThinSlider.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Texts.h"

using namespace client;
using enum MarkerType;

AnnotationActions::AnnotationActions(AnnotationStore& store, const AnnotationTimeline& timeline,
                                     AnnotationListView& list)
    : m_store(store), m_timeline(timeline), m_list(list)
{}

void AnnotationActions::selectAnnotation(const AnnotationPtr& annotation)
{
    m_list.selectAnnotations({annotation});
    m_timeline.moveTo(*annotation);
}

// Adding.

bool AnnotationActions::beginAdding()
{
    // The warning flag is tested first, so pressing a shortcut again while the alert is up does
    // nothing.
    if (m_isWarning || !checkAnnotationPermission() || !m_timeline.player())
        return false;
    // Closing an editor can save texts, remove its annotation or clear the marks, so it is asked
    // to finish before the callers look at any of these.
    finishEditing();
    emit paneWanted();
    return true;
}

void AnnotationActions::warnOfMissingMarks(const QString& textKey)
{
    // Only the call that finds the flag down shows the alert. The alert's callback lowers it,
    // which lets beginAdding() succeed again.
    if (!std::exchange(m_isWarning, true))
        DXAlertBox::showOKAlertBoxWithMessage(LocalizedString(textKey), this, [this] { m_isWarning = false; });
}

AnnotationPtr AnnotationActions::existingRange(MarkerType kind) const
{
    // A marked range that matches nothing gives null and does not fall back on the selection. With
    // 100 to 150 marked and a favourite at 20 selected, the result is null and a new favourite can
    // be made.
    const auto range = m_timeline.markedRange();
    return range ? m_store.find(kind, range->start, range->duration) : m_timeline.selectedMark(kind);
}

AnnotationPtr AnnotationActions::create(MarkerType kind, AnnotationTimeline::Range range, const QString& comment)
{
    const AnnotationPtr annotation =
        AnnotationClock::of(*m_timeline.player()).annotation(kind, range.start, range.duration, comment);
    m_store.addAnnotation(annotation);
    m_list.selectAnnotations({annotation});
    m_timeline.standOn(annotation);
    return annotation;
}

void AnnotationActions::addMarkerWithEdit(bool edit)
{
    if (!beginAdding())
        return;
    // Playback ends before the position is read, so the frame that is looked up is also the frame
    // at which the marker is created.
    m_timeline.player()->endPlay();
    const qint64 here = m_timeline.player()->position();
    // If several markers share this frame, the selected one is preferred. One selected elsewhere
    // is ignored: with the playhead at 90, a selected marker at 40 does not count.
    if (const AnnotationPtr selected = m_timeline.selectedMark(Marker); selected && selected->startFrame == here)
        return openEditor(selected, edit);
    if (const AnnotationPtr existing = m_store.find(Marker, here))
        return openEditor(existing, edit);

    // A marker covers one frame of a video and is a point without length in anything else.
    const qint64 length = m_store.asset()->type() == AssetType::Video ? 1 : 0;
    const AnnotationPtr marker = create(Marker, {here, length}, defaultComment(Marker, m_store.annotations()));
    if (edit)
        openEditor(marker, true);
}

void AnnotationActions::addKeywordAction()
{
    if (!beginAdding())
        return;
    // A new range is stored with an empty comment and opened at once. If the editor closes with no
    // keyword entered, it removes the range again.
    if (const AnnotationPtr existing = existingRange(KeywordRange))
        openEditor(existing, false);
    else if (const auto range = m_timeline.markedRange())
        openEditor(create(KeywordRange, *range, {}), true);
    else
        warnOfMissingMarks("inspector.annotation.addkeyword.set.markinout");
}

void AnnotationActions::addFavoriteWithEdit(bool edit)
{
    if (!beginAdding())
        return;
    if (m_store.asset()->type() == AssetType::Video)
        m_timeline.player()->endPlay();
    if (const AnnotationPtr existing = existingRange(Favorite))
        return openEditor(existing, edit);
    const auto range = m_timeline.markedRange();
    if (!range)
        return warnOfMissingMarks("inspector.annotation.addfavorite.set.markinout");

    const AnnotationPtr favorite = create(Favorite, *range, defaultComment(Favorite, m_store.annotations()));
    // The favourite has used up the marks. If they stayed, the next call would find this same
    // range and open its editor instead of asking for new marks.
    m_timeline.clearMarks();
    if (edit)
        openEditor(favorite, true);
}

// The shortcut keywords.

void AnnotationActions::addKeywordWithString(const QString& keywords)
{
    // Text without a keyword is dropped before an open editor is closed. This path opens no editor
    // and does not call for the pane.
    if (keywordsIn(keywords).isEmpty() || !checkAnnotationPermission())
        return;
    finishEditing();
    const AnnotationPtr selected = m_timeline.selectedMark(KeywordRange);
    // Here the selected range comes before the marked one, the reverse of existingRange().
    if (const AnnotationPtr target = selected ? selected : existingRange(KeywordRange)) {
        // Old and new keywords are joined and parsed together, so "sea" with "sky" added is stored
        // as "sea,sky". If the parsed list comes out as it was, nothing is written.
        if (const QStringList all = keywordsIn(target->comment + ',' + keywords); all != keywordsIn(target->comment))
            m_store.setTexts(target, all.join(','), target->note);
    } else if (const auto range = m_timeline.markedRange()) {
        create(KeywordRange, *range, keywords);
    } else {
        warnOfMissingMarks("inspector.annotation.addkeyword.set.markinout");
    }
}

void AnnotationActions::removeAllKeywords()
{
    finishEditing();
    // Only the comment is emptied; the note is handed back as it was.
    if (const AnnotationPtr selected = m_timeline.selectedMark(KeywordRange); selected && checkAnnotationPermission())
        m_store.setTexts(selected, {}, selected->note);
}

// Editing and removing.

void AnnotationActions::editAnnotationAction()
{
    if (const AnnotationList selected = m_list.selectedAnnotations(); selected.size() == 1)
        editAnnotation(selected.first());
}

void AnnotationActions::openEditor(const AnnotationPtr& annotation, bool isNew)
{
    if (!checkAnnotationPermission() || !m_timeline.player())
        return;
    // Repeated here because editAnnotation() comes straight to this method without beginAdding().
    finishEditing();
    emit paneWanted();
    // The editor points at the playhead, which has moved if the inspector has just come out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The editor puts itself into a popover in its constructor. The guarded pointer turns null
    // once it is deleted, so finishEditing() can be called at any time.
    m_editor = new AnnotationEditor(annotation, isNew, m_store, m_timeline);
}

void AnnotationActions::finishEditing()
{
    if (m_editor)
        m_editor->finish();
}

void AnnotationActions::colorSelectedAnnotations(ColorLabel color)
{
    if (checkAnnotationPermission())
        m_store.setColor(m_list.selectedAnnotations(), color);
}

void AnnotationActions::removeAnnotationsAction()
{
    if (!checkAnnotationPermission())
        return;
    AnnotationList doomed = m_list.selectedAnnotations();
    for (const MarkerType kind : kMarkKinds) {
        // The emptiness test is repeated for each kind, so selected rows rule out the timeline,
        // and without rows at most one mark is taken: the first in the order of kMarkKinds.
        if (const AnnotationPtr mark = m_timeline.selectedMark(kind); mark && doomed.isEmpty())
            doomed << mark;
    }
    m_store.removeAnnotationItems(doomed, AnnotationStore::Undoable::Yes);
}

/*
 * Turns key events into annotation work and reports whether a key was used. Stepping and browsing
 * come first and need no pane; K, F and M follow, then the other editing keys. A key that none of
 * them takes returns false. Double presses are told by the time of the last single press,
 * remembered for each key.
 */
#include "app/players/PlayerKeyMap.h"

#include "app/browser/search/ContentActions.h"
#include "app/players/AnnotationPane.h"
#include "app/players/PlayerAnnotations.h"
#include "app/players/core/AssetPlayerView.h"
#include "app/players/core/PlayerKeys.h"

using client::MarkerType;

namespace {

constexpr quint64 kDoublePressMilliseconds = 250;

// Control wins over Shift, and Shift over Alt. With none of them the step is through every kind.
std::optional<MarkerType> kindToStepBy(Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::ControlModifier))
        return MarkerType::Marker;
    if (modifiers.testFlag(Qt::ShiftModifier))
        return MarkerType::KeywordRange;
    return modifiers.testFlag(Qt::AltModifier) ? std::optional(MarkerType::Favorite) : std::nullopt;
}

bool edit(AnnotationPane& pane, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The order of the tests matters: Alt+X clears before plain X can mark the whole, and
    // Control+X without Alt is left over and returns false. Control+3 looks up the keyword stored
    // under "3"; Control+0 removes them all.
    const bool withControl = modifiers.testFlag(Qt::ControlModifier);
    if (key == Qt::Key_Backspace)
        pane.removeAnnotationsAction();
    else if (key == Qt::Key_I)
        pane.markInAction();
    else if (key == Qt::Key_O)
        pane.markOutAction();
    else if (key == Qt::Key_X && modifiers.testFlag(Qt::AltModifier))
        pane.clearMarkAction();
    else if (key == Qt::Key_X && !withControl)
        pane.wholeMarkAction();
    else if (key == Qt::Key_0 && withControl)
        pane.removeAllKeywords();
    else if (key >= Qt::Key_1 && key <= Qt::Key_9 && withControl)
        pane.addKeywordWithString(preferences::keywordStrings().value(QString::number(key - Qt::Key_0)).toString());
    else
        return false;
    return true;
}

} // namespace

bool PlayerKeyMap::handle(const QKeyEvent& event, bool isFullScreen)
{
    const Qt::Key key = playerKeyOf(event);
    if (navigate(key, event.modifiers()))
        return true;
    AnnotationPane* pane = m_annotations.pane();
    if (!pane)
        return false;
    // K pauses and, pressed twice, keeps the marked range as keywords, in full screen too.
    if (isFullScreen)
        return key == Qt::Key_K && add(*pane, key, event);
    return add(*pane, key, event) || edit(*pane, key, event.modifiers());
}

bool PlayerKeyMap::navigate(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    using enum PlayerAnnotations::Direction;
    if (key == Qt::Key_Semicolon || key == Qt::Key_Apostrophe)
        m_annotations.navigate(key == Qt::Key_Semicolon ? Previous : Next, kindToStepBy(modifiers));
    else if (key == Qt::Key_Left && modifiers.testFlag(Qt::AltModifier))
        content::selectPreviousItem();
    else if (key == Qt::Key_Right && modifiers.testFlag(Qt::AltModifier))
        content::selectNextItem();
    else
        return false;
    return true;
}

/// K, F and M, which mean more when pressed twice.
bool PlayerKeyMap::add(AnnotationPane& pane, Qt::Key key, const QKeyEvent& event)
{
    if (key != Qt::Key_K && key != Qt::Key_F && key != Qt::Key_M)
        return false;
    // A held key is used up without acting. Otherwise its repeats would count as double presses.
    if (event.isAutoRepeat())
        return true;
    // Ask once per press, because the answer changes what is remembered. The first press of a pair
    // has already acted as a single one: K twice pauses, then adds the keyword.
    const bool isDouble = isDoublePress(key, event);
    if (key == Qt::Key_K) {
        isDouble ? pane.addKeywordAction() : m_player.pause();
    } else if (key == Qt::Key_M) {
        pane.addMarkerWithEdit(isDouble);
    } else {
        // A single F pauses a sound, while a video plays on.
        if (!isDouble && !m_player.player().facts().video)
            m_player.pause();
        pane.addFavoriteWithEdit(isDouble);
    }
    return true;
}

bool PlayerKeyMap::isDoublePress(Qt::Key key, const QKeyEvent& event)
{
    // take() forgets the first press, so a third starts anew: presses at 1000, 1200 and 1400 are
    // single, double, single. At 1000 and 1250 both are single, as the gap must be under 250.
    if (m_lastSinglePress.contains(key) && event.timestamp() - m_lastSinglePress.take(key) < kDoublePressMilliseconds)
        return true;
    m_lastSinglePress.insert(key, event.timestamp());
    return false;
}

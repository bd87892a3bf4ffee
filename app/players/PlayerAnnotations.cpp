/*
 * Keeps a player's timeline, caption and overlay in step with its annotations. When the movie is
 * ready and no pane is set, the stored annotations are searched and put on the timeline, whose
 * marksChanged then refreshes the overlay. The timeline is the one store: overlay, caption and
 * stepping all read the marks back from it. Overlay and caption share textsAt(), so they agree
 * about a position. A step or a click ends in select(), which leaves the rest to the pane if there
 * is one.
 */
#include "app/players/PlayerAnnotations.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/Preferences.h"
#include "app/players/AnnotationPane.h"
#include "app/players/core/AssetPlayerView.h"
#include "app/players/core/DXAVPlayerDragOutView.h"
#include "app/players/core/DXThinSlider.h"
#include "catalog-client/core/DXSearchManager.h"
#include "controls/DXSlateLabel.h"

using client::AnnotationList;
using client::AnnotationPtr;
using client::MarkerType;

namespace {

// In pixels; the limit below is in lines of text, which fillPopView() turns into a height.
constexpr int kWidestMessage = 600;
constexpr int kMostMessageLines = 30;

Qt::Alignment messageAlignment()
{
    return preferences::annotationMessageAlign() == 0 ? Qt::AlignLeft : Qt::AlignHCenter;
}

/// Keywords read as a list.
QString textOf(const client::DXAnnotation& mark)
{
    const QString comment = mark.comment.trimmed();
    // The pattern takes a comma with at most one space after it, so "red,blue, green" becomes
    // "red, blue, green". A favorite's comment is free text and keeps its commas as typed.
    return mark.markerType == MarkerType::Favorite ? comment
                                                   : QString(comment).replace(QRegularExpression(", ?"), ", ");
}

AnnotationList marksInOrder(const DXThinSlider& timeline, std::optional<MarkerType> kind)
{
    AnnotationList marks;
    for (const MarkerType each : kMarkKinds) {
        // Without a kind, value_or() compares each kind with itself, so all of them pass.
        if (kind.value_or(each) == each)
            marks += timeline.marks(each);
    }
    // Stable, so marks that start on the same frame stay in the order of kMarkKinds.
    std::ranges::stable_sort(marks, {}, [](const AnnotationPtr& mark) { return mark->startFrame; });
    return marks;
}

} // namespace

PlayerAnnotations::PlayerAnnotations(AssetPlayerView& player, const QColor& overlayColor)
    : QObject(&player), m_player(player), m_overlayColor(overlayColor)
{
    DXThinSlider& timeline = player.timeSlider();
    timeline.setShowMarkInOut(true);
    timeline.setShowPosition(true);
    timeline.setShowPopWindow(true);
    makePopView();
    followPreferences();

    connect(&player, &MediaPlayerView::timePrinted, this, &PlayerAnnotations::updateAnnotationOverlay);
    connect(&player.player(), &DXMoviePlayer::ready, this, &PlayerAnnotations::showStoredAnnotations);
    connect(&timeline, &DXThinSlider::marksChanged, this, &PlayerAnnotations::updateAnnotationOverlay);
    // The click seeks here because select() itself seeks only when there is no pane.
    connect(&timeline, &DXThinSlider::markSelected, this, [this](const AnnotationPtr& mark) {
        m_player.seekPlayerWithFrameNumber(mark->startFrame);
        select(mark);
    });
    connect(&timeline, &DXThinSlider::markDoubleClicked, this, [this](const AnnotationPtr& mark) {
        m_player.seekPlayerWithFrameNumber(mark->startFrame);
        if (m_pane)
            m_pane->editAnnotation(mark);
    });
}

void PlayerAnnotations::followPreferences()
{
    using namespace preferences;
    const auto apply = [this] {
        DXThinSlider& timeline = m_player.timeSlider();
        timeline.setShowMarks(MarkerType::Marker, showAnnotationMarker());
        timeline.setShowMarks(MarkerType::KeywordRange, showAnnotationKeyword());
        timeline.setShowMarks(MarkerType::Favorite, showAnnotationFavorite());
        updateAnnotationOverlay();
    };
    // The list holds addresses, so that the preferences themselves are observed and not copies of
    // them.
    for (const auto* toggle :
         {&showAnnotationOverlay, &showAnnotationMarker, &showAnnotationKeyword, &showAnnotationFavorite})
        toggle->changed.observe(this, apply);
    annotationMessageAlign.changed.observe(this, apply);
    apply();
}

void PlayerAnnotations::showStoredAnnotations()
{
    const client::AssetPtr asset = m_player.asset();
    const client::LibraryPtr library = DXAppData::sharedData().currentLibrary();
    // With a pane, nothing is searched from here.
    if (m_pane || !asset || !library)
        return;
    client::DXSearchManager::sharedManager().searchAnnotationInAsset(
        asset, library, {}, this, [this, asset](const Result<client::AnnotationSearchResponse>& found) {
            // The answer comes later, when the player may hold another asset; its timeline must
            // not get these marks. A failed search leaves the timeline as it is.
            if (found && isSameAsset(asset, m_player.asset()))
                m_player.timeSlider().setAnnotations(found->annotations);
        });
}

QStringList PlayerAnnotations::textsAt(qint64 position) const
{
    // Nobody could stop on one sample, so a sound's marker shows for a third of a second.
    const media::Facts& media = m_player.player().facts();
    // With a time scale of 48000 this is 16000, so a sound's marker at 96000 shows from 96000 to
    // 112000. In a video it shows on its own frame only.
    const qint64 markerLength = media.video ? 0 : DXGetTimeScale(media) / 3;
    QStringList texts;
    for (const MarkerType kind : kMarkKinds) {
        for (const AnnotationPtr& mark : m_player.timeSlider().marks(kind)) {
            const qint64 length = kind == MarkerType::Marker ? markerLength : mark->duration;
            // Both ends count: a range that starts at 100 with a duration of 50 shows from 100 to
            // 150.
            if (position >= mark->startFrame && position - mark->startFrame <= length)
                texts << textOf(*mark);
        }
    }
    // A null QString equals an empty one, so marks without a comment leave no blank lines.
    texts.removeAll(QString());
    return texts;
}

// The overlay is replaced on every call. While playing, not ready or switched off it gets no
// texts, so that old ones don't stay over the picture.
void PlayerAnnotations::updateAnnotationOverlay()
{
    if (m_player.isReady() && !m_player.isPlaying() && preferences::showAnnotationOverlay())
        m_player.playerView().setOverlay(textsAt(m_player.position()), messageAlignment(), m_overlayColor);
    else
        m_player.playerView().setOverlay({}, {}, {});
}

void PlayerAnnotations::makePopView()
{
    m_popTitle = new DXSlateLabel({}, look::Font::Timecode);
    m_popTitle->setAlignment(Qt::AlignCenter);
    m_popMessage = DXSlateLabel::hint({});
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(look::kSpacing, look::kSpacing / 2, look::kSpacing, look::kSpacing / 2);
    column->setSpacing(look::kSpacing / 2);
    column->addWidget(m_popTitle);
    column->addWidget(m_popMessage);
    m_player.timeSlider().setPopView(view, [this](double value) { return fillPopView(value); });
}

bool PlayerAnnotations::fillPopView(double value)
{
    if (!m_player.isReady())
        return false;
    // A pin is many frames wide: while the pointer is on one, the caption is about its start.
    const AnnotationPtr hovered = m_player.timeSlider().hoveredMark();
    const qint64 position = hovered ? hovered->startFrame : qint64(value);
    const QString message = textsAt(position).join('\n');

    const QFontMetrics metrics = m_popMessage->fontMetrics();
    const QRect room(0, 0, kWidestMessage, kMostMessageLines * metrics.lineSpacing());
    // Wraps at the room's width. A single word that is wider can still make the rectangle larger
    // than the room, which is why the size is bounded below.
    const QSize size = metrics.boundingRect(room, Qt::TextWordWrap, message).size() + QSize(2, 0);
    m_popTitle->setText(m_player.readoutAt(position).position);
    m_popMessage->setText(message);
    m_popMessage->setAlignment(messageAlignment());
    // Never narrower than the title: a message of 80 by 16 under a title 120 wide gets 120 by 16.
    m_popMessage->setFixedSize(size.boundedTo(room.size()).expandedTo({m_popTitle->sizeHint().width(), 0}));
    m_popMessage->setVisible(!message.isEmpty());
    return true;
}

void PlayerAnnotations::navigate(Direction direction, std::optional<MarkerType> kind)
{
    const DXThinSlider& timeline = m_player.timeSlider();
    const AnnotationList marks = marksInOrder(timeline, kind);
    const bool isNext = direction == Direction::Next;
    const auto startOf = [](const AnnotationPtr& mark) { return mark->startFrame; };
    // Marks on the position itself are skipped both ways: with marks at 10, 20, 20 and 30 and the
    // position at 20, next is index 3 and previous is index 0. A current marker overrides this
    // below: from the first 20, next is index 2.
    qsizetype index = isNext ? std::ranges::upper_bound(marks, m_player.position(), {}, startOf) - marks.begin()
                             : std::ranges::lower_bound(marks, m_player.position(), {}, startOf) - marks.begin() - 1;
    // Markers that share a frame are visited one by one.
    if (const qsizetype current = kind == MarkerType::Marker ? marks.indexOf(timeline.currentMark(*kind)) : -1;
        current >= 0)
        index = current + (isNext ? 1 : -1);
    // value() gives null for an index of -1 or past the end, so stepping stops at the first and
    // the last mark.
    if (const AnnotationPtr found = marks.value(index))
        select(found);
}

void PlayerAnnotations::select(const AnnotationPtr& annotation)
{
    // navigate() counts from this mark when it steps through markers.
    m_player.timeSlider().setCurrentMark(annotation->markerType, annotation);
    if (m_pane)
        m_pane->selectAnnotation(annotation);
    else
        m_player.seekPlayerWithFrameNumber(annotation->startFrame);
}

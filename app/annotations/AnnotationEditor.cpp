/*
 * Edits the comment or keywords and the note of one annotation in a popover above the slider's
 * knob. The marker type decides which of the two text fields is created, and later methods test
 * which one exists. Buttons only record an outcome and close the popover; the store is changed
 * afterwards in popOverClosed(), which acts on that outcome. An annotation that has left the store
 * by then is not touched.
 */
#include "app/annotations/AnnotationEditor.h"

#include "app/Utils/TextUtilities.h"
#include "app/annotations/AnnotationRules.h"
#include "app/annotations/AnnotationStore.h"
#include "app/annotations/AnnotationTimeline.h"
#include "app/players/core/AssetPlayerView.h"
#include "app/players/core/DXThinSlider.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlatePopover.h"
#include "controls/DXSlateTokenField.h"

using namespace client;

namespace {

constexpr int kWidth = 360;
constexpr int kNoteHeight = 72;

/// Lets Return take the first of the words on offer, while the typed text stays as it is.
void preselectFirstCompletion(const QCompleter& completer)
{
    QAbstractItemView* list = completer.popup();
    // The completer listens to this selection model and would write the chosen row into the text
    // field. With the signals blocked the view is not told to repaint either, hence the explicit
    // update below.
    const QSignalBlocker quiet(list->selectionModel());
    list->setCurrentIndex(list->model()->index(0, 0));
    list->viewport()->update();
}

} // namespace

AnnotationEditor::AnnotationEditor(AnnotationPtr annotation, bool isNew, AnnotationStore& store,
                                   const AnnotationTimeline& timeline)
    : m_annotation(std::move(annotation)), m_isNew(isNew), m_store(store), m_timeline(timeline)
{
    setFixedWidth(kWidth);
    // Creates the one text field that this kind needs. It must run before popUp(), which looks at
    // m_commentField, and the field is added to the layout below through focusProxy().
    setFocusProxy(m_annotation->markerType == MarkerType::KeywordRange ? makeKeywordField() : makeCommentField());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(look::kMargin, look::kMargin, look::kMargin, look::kMargin);
    column->setSpacing(look::kSpacing);
    column->addLayout(makeHeading());
    column->addWidget(focusProxy());
    column->addWidget(makeNoteField());
    column->addLayout(makeButtons());
    popUp();

    // When something else removes the annotation, such as an undo, there is nothing left to edit.
    // The editor closes, and the check in popOverClosed() drops its texts.
    connect(&store, &AnnotationStore::changed, this, [this] {
        if (!m_store.annotations().contains(m_annotation))
            finish();
    });
}

QLayout* AnnotationEditor::makeHeading() const
{
    const AnnotationKind& kind = AnnotationKind::of(*m_annotation);
    auto* icon = new QLabel;
    icon->setPixmap(look::icon(kind.icon, markColor(*m_annotation)).pixmap(look::kIconSize));
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(new DXSlateLabel(LocalizedString(kind.title), look::Font::Strong));
    row->addStretch();
    row->addWidget(new DXSlateLabel(positionText(), look::Font::Timecode, DXSlateLabel::Tone::Secondary));
    return row;
}

QWidget* AnnotationEditor::makeCommentField()
{
    m_commentField = new QLineEdit(m_annotation->comment);
    m_commentField->setAccessibleName(LocalizedString("inspector.annotation.editor.name"));
    m_commentField->setPlaceholderText(LocalizedString("inspector.annotation.editor.name.empty"));
    return m_commentField;
}

QWidget* AnnotationEditor::makeKeywordField()
{
    m_keywordField = new DXSlateTokenField;
    m_keywordField->setTokens(keywordsIn(m_annotation->comment));
    m_keywordField->setCompletions(allKeywordStrings());
    m_keywordField->setPlaceholderText(LocalizedString("inspector.annotation.editor.keywords.empty"));
    QLineEdit* typing = m_keywordField->editor();
    typing->setAccessibleName(LocalizedString("inspector.annotation.kind.keyword"));
    // Queued so that it runs after the completer has dealt with the keystroke. Run directly, it
    // would pick from the list for the previous text.
    connect(
        typing, &QLineEdit::textEdited, this, [typing] { preselectFirstCompletion(*typing->completer()); },
        Qt::QueuedConnection);
    return m_keywordField;
}

QWidget* AnnotationEditor::makeNoteField()
{
    m_noteField = new QPlainTextEdit(m_annotation->note);
    m_noteField->setPlaceholderText(LocalizedString("inspector.annotation.editor.note"));
    m_noteField->setAccessibleName(m_noteField->placeholderText());
    m_noteField->setFixedHeight(kNoteHeight);
    // Lets Tab go on to the buttons instead of putting a tab character into the note.
    m_noteField->setTabChangesFocus(true);
    // Routes key presses through eventFilter(), as the text field would otherwise take a plain
    // Return as a line break.
    m_noteField->installEventFilter(this);
    return m_noteField;
}

QLayout* AnnotationEditor::makeButtons()
{
    auto* row = new QHBoxLayout;
    const auto add = [&](const QString& title, Outcome outcome) {
        auto* button = new QPushButton(title);
        button->setDefault(outcome == Outcome::Save);
        connect(button, &QPushButton::clicked, this, [this, outcome] { closeWith(outcome); });
        row->addWidget(button);
    };
    add(LocalizedString("button.delete"), Outcome::Delete);
    row->addStretch();
    add(LocalizedString("inspector.annotation.editor.discard"), Outcome::Discard);
    add(LocalizedString("button.done"), Outcome::Save);
    return row;
}

void AnnotationEditor::popUp()
{
    // Moves to the annotation first, because the popover is placed by the knob's rectangle, which
    // is read below.
    m_timeline.standOn(m_annotation);
    DXThinSlider* slider = &m_timeline.player()->timeSlider();
    // The slider's own pop window is off while the editor is up. Its former setting is remembered
    // and put back on closing, so one that was already off stays off.
    const bool showPopWindow = slider->showPopWindow();
    slider->setShowPopWindow(false);
    m_popover = DXSlatePopover::showOnce(this, slider, DXSlatePopover::Position::Above, slider->knobRect());
    // The store is the connection's context, so the handler, which writes to it, does not run once
    // the store is gone.
    connect(m_popover, &DXSlatePopover::popOverClosed, &m_store, [=, this] {
        slider->setShowPopWindow(showPopWindow);
        popOverClosed();
    });
    // A new annotation carries a default comment; selecting it lets the first typed character
    // replace it.
    if (m_commentField && m_isNew)
        m_commentField->selectAll();
}

QString AnnotationEditor::positionText() const
{
    const DXAnnotation& annotation = *m_annotation;
    const AssetPlayerView& player = *m_timeline.player();
    // Sound shows the time texts stored in the annotation. Other media ask the player, so the text
    // follows its current display mode.
    if (player.asset()->type() == AssetType::Audio) {
        return annotation.markerType == MarkerType::KeywordRange
                   ? formatText("%@ ~ %@", annotation.startTimecode, annotation.endTimecode)
                   : annotation.startTimecode;
    }
    // The end is the start plus the duration: 100 with a duration of 50 reads "100F ~ 150F" in
    // frame mode.
    const qint64 start = annotation.startFrame;
    const qint64 end = start + annotation.duration;
    if (annotation.markerType == MarkerType::Marker)
        return player.readoutAt(start).position;
    if (player.timeDispMode() == TimeDisplayMode::FrameNumber)
        return formatText("%ldF ~ %ldF", start, end);
    return formatText("%@ ~ %@", player.readoutAt(start).position, player.readoutAt(end).position);
}

bool AnnotationEditor::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto& key = static_cast<QKeyEvent&>(*event);
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
        return false;
    // Shift or Alt with Return breaks the line and Return alone finishes. The break is inserted by
    // hand because the event is swallowed in both cases.
    if (key.modifiers() & (Qt::ShiftModifier | Qt::AltModifier))
        m_noteField->insertPlainText("\n");
    else
        finish();
    return true;
}

QString AnnotationEditor::comment() const
{
    return m_keywordField ? m_keywordField->tokens().join(',') : m_commentField->text();
}

bool AnnotationEditor::isChanged() const
{
    // Keywords are compared as parsed lists, so a stored comment that is written differently but
    // holds the same keywords does not count as changed.
    const bool hasSameComment = m_keywordField
                                    ? isEqualToTags(m_keywordField->tokens(), keywordsIn(m_annotation->comment))
                                    : comment() == m_annotation->comment;
    return !hasSameComment || m_noteField->toPlainText() != m_annotation->note;
}

void AnnotationEditor::closeWith(Outcome outcome)
{
    // Once the popover is gone or hidden, further calls leave the chosen outcome alone. A deletion
    // without permission also stops here and keeps the editor open.
    if (!m_popover || !m_popover->isVisible() || (outcome == Outcome::Delete && !checkAnnotationPermission()))
        return;
    // Must be set before closing, because popOverClosed() reads it.
    m_outcome = outcome;
    m_popover->closePopover();
}

void AnnotationEditor::popOverClosed()
{
    if (!m_store.annotations().contains(m_annotation))
        return;
    // The last branch serves discarding: a new keyword range is already in the store with an empty
    // comment and would stay there without a keyword. It is removed without an undo step.
    if (m_outcome == Outcome::Save)
        save();
    else if (m_outcome == Outcome::Delete)
        m_store.removeAnnotationItems({m_annotation}, AnnotationStore::Undoable::Yes);
    else if (m_keywordField && m_annotation->comment.isEmpty())
        m_store.removeAnnotationItems({m_annotation}, AnnotationStore::Undoable::No);
}

void AnnotationEditor::save()
{
    const MarkerType kind = m_annotation->markerType;
    const bool isEmptied = comment().isEmpty();
    // Decides whether the in and out marks are spent, before the store is changed, since
    // isChanged() compares with the annotation's texts. Emptying always spends them. A changed
    // annotation spends them only if it is new, and an unchanged one only if it is a favourite. So
    // typing "sea" into a new range clears the marks, while adding a word to an old one keeps
    // them.
    const bool usesUpMarks = isEmptied || (isChanged() ? m_isNew : kind == MarkerType::Favorite);
    // An empty comment removes the annotation even if the note has text, and without an undo step.
    if (isEmptied)
        m_store.removeAnnotationItems({m_annotation}, AnnotationStore::Undoable::No);
    else if (isChanged())
        m_store.setTexts(m_annotation, comment(), m_noteField->toPlainText());
    // Markers are placed at the playhead and not from marks, so saving one leaves a marked range
    // in place.
    if (usesUpMarks && kind != MarkerType::Marker)
        m_timeline.clearMarks();
}

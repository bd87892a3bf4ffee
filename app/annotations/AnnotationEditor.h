#pragma once

#include "catalog-client/core/DXAnnotation.h"

#include <QPointer>
#include <QWidget>

class AnnotationStore;
class AnnotationTimeline;
class DXSlatePopover;
class DXSlateTokenField;
class QLineEdit;
class QPlainTextEdit;

/// The popover at the playhead that edits one annotation's comment, or keywords, and note. However it closes, except by
/// Discard, it saves at once; an emptied comment deletes the annotation.
class AnnotationEditor : public QWidget {
    Q_OBJECT
public:
    /// Shows itself on the timeline's player, which must be there, and deletes itself after closing. `isNew` says that
    /// the annotation was made just now.
    AnnotationEditor(client::AnnotationPtr annotation, bool isNew, AnnotationStore& store,
                     const AnnotationTimeline& timeline);

    void finish() { closeWith(Outcome::Save); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Outcome { Save, Discard, Delete };

    QLayout* makeHeading() const;
    QWidget* makeCommentField();
    QWidget* makeKeywordField();
    QWidget* makeNoteField();
    QLayout* makeButtons();
    void popUp();

    QString positionText() const;
    QString comment() const;
    bool isChanged() const;
    void closeWith(Outcome outcome);
    void popOverClosed();
    void save();

    const client::AnnotationPtr m_annotation;
    const bool m_isNew;
    AnnotationStore& m_store;
    const AnnotationTimeline& m_timeline;
    Outcome m_outcome = Outcome::Save;
    QPointer<DXSlatePopover> m_popover;
    QLineEdit* m_commentField = nullptr;
    DXSlateTokenField* m_keywordField = nullptr; ///< In its place, for a keyword range.
    QPlainTextEdit* m_noteField = nullptr;
};

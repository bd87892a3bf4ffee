#pragma once

#include "catalog-client/core/DXAnnotation.h"

/// What tells the kinds of annotation apart on screen: the three that are stored, and a favorite that the editor
/// rejected, which has a look of its own. Texts are keys.
struct AnnotationKind {
    const char* icon;
    const char* title;
    const char* cantAdd;
    const char* cantUpdate;

    /// A kind that this version does not know looks like a marker.
    static const AnnotationKind& of(client::MarkerType type);
    /// As its kind, or as a reject.
    static const AnnotationKind& of(const client::DXAnnotation& annotation);
};

/// Which annotations the list shows.
struct AnnotationFilter {
    QList<client::MarkerType> kinds;
    client::ColorLabel color = client::ColorLabel::None; ///< None lets every colour through.
    QString text;                                        ///< Looked for in the comment and the note.

    client::AnnotationList filteredItems(const client::AnnotationList& annotations) const;
};

/// "Marker 1" or "Favorite 1", with the lowest number that no annotation of that kind has.
QString defaultComment(client::MarkerType kind, const client::AnnotationList& annotations);

/// The keywords in a comment or a shortcut's text.
QStringList keywordsIn(const QString& text);

/// The keywords of all nine shortcuts, sorted, each once.
QStringList allKeywordStrings();

/// Whether the open library's annotations may be changed. If not, it tells the user.
bool checkAnnotationPermission();

/*
 * Gathers the rules on annotations that need no view: the icon and text keys of each kind, what
 * passes a filter, default names, how text splits into keywords, and whether editing is allowed.
 * Most work only on what they are given; the shortcut keywords come from the preferences, and the
 * permission from the open library.
 */
#include "app/annotations/AnnotationRules.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/Preferences.h"
#include "app/Utils/TextUtilities.h"

using namespace client;

// The result refers to a static object, so callers may keep the reference beyond the annotation's
// life.
const AnnotationKind& AnnotationKind::of(MarkerType type)
{
    static constexpr AnnotationKind marker{"bookmark-fill", "inspector.annotation.kind.marker",
                                           "inspector.annotation.cant.add.marker.error",
                                           "inspector.annotation.cant.update.marker.error"};
    static constexpr AnnotationKind keyword{"key-fill", "inspector.annotation.kind.keyword",
                                            "inspector.annotation.cant.add.keyword.error",
                                            "inspector.annotation.cant.update.keyword.error"};
    static constexpr AnnotationKind favorite{"star-fill", "inspector.annotation.kind.favorite",
                                             "inspector.annotation.cant.add.favorite.error",
                                             "inspector.annotation.cant.update.favorite.error"};
    return type == MarkerType::KeywordRange ? keyword : type == MarkerType::Favorite ? favorite : marker;
}

const AnnotationKind& AnnotationKind::of(const DXAnnotation& annotation)
{
    static constexpr AnnotationKind reject{"x-circle-fill", "inspector.annotation.kind.reject",
                                           "inspector.annotation.cant.add.reject.error",
                                           "inspector.annotation.cant.update.reject.error"};
    // The reject flag counts only on a favorite; on other types it is ignored.
    return annotation.markerType == MarkerType::Favorite && annotation.isReject ? reject : of(annotation.markerType);
}

AnnotationList AnnotationFilter::filteredItems(const AnnotationList& annotations) const
{
    // Blank text, such as a few spaces, counts as no search and lets everything through.
    const bool searches = !isBlank(text);
    const auto hasText = [this](const DXAnnotation& item) {
        return !item.comment.isEmpty() && (item.comment + item.note).contains(text, Qt::CaseInsensitive);
    };
    AnnotationList items;
    for (const AnnotationPtr& item : annotations) {
        // An empty `kinds` matches nothing, unlike the colour, where None matches all.
        if (kinds.contains(item->markerType) && (color == ColorLabel::None || item->colorType == color) &&
            (!searches || hasText(*item)))
            items << item;
    }
    return items;
}

// Each kind is numbered by itself and gaps are filled: with "Marker 1" and "Marker 3" taken, the
// result is "Marker 2", even if a favorite bears that comment.
QString defaultComment(MarkerType kind, const AnnotationList& annotations)
{
    QSet<QString> taken;
    for (const AnnotationPtr& annotation : annotations) {
        if (annotation->markerType == kind)
            taken << annotation->comment;
    }
    for (int number = 1;; ++number) {
        const QString comment = formatText(kind == MarkerType::Marker ? "Marker %ld" : "Favorite %ld", number);
        if (!taken.contains(comment))
            return comment;
    }
}

// "red, , blue ,red" gives "red" and "blue": blank parts go, the rest are trimmed, and the first
// of equal ones stays. Case counts, so "Red" and "red" are two keywords.
QStringList keywordsIn(const QString& text)
{
    QStringList keywords;
    for (const QString& part : text.split(',')) {
        if (!isBlank(part))
            keywords << part.trimmed();
    }
    keywords.removeDuplicates();
    return keywords;
}

QStringList allKeywordStrings()
{
    QStringList keywords;
    for (const QVariant& text : preferences::keywordStrings())
        keywords += keywordsIn(text.toString());
    // One shortcut can hold several keywords, and two shortcuts may share one, which the check
    // inside `keywordsIn` cannot see.
    keywords.removeDuplicates();
    keywords.sort();
    return keywords;
}

// The alert is shown here, so on false a caller should just stop, without a message of its own.
bool checkAnnotationPermission()
{
    if (DXAppData::sharedData().isEditableLibrary())
        return true;
    DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("meta.annotation.permission.deny"));
    return false;
}

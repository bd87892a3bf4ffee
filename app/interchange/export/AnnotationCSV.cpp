/*
 * Collects tags and annotations as CSV text, starting from a localized header. Each medium adds
 * its tag records first, then one record for each annotation, all through `appendRecord`.
 */
#include "app/interchange/export/AnnotationCSV.h"

#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/TextUtilities.h"
#include "catalog-client/core/DXAnnotation.h"
#include "platform/Texts.h"

namespace interchange {

AnnotationCSV::AnnotationCSV(TagRows tagRows)
    : m_tagRows(tagRows), m_csvText(LocalizedString("inspector.annotation.export.csv.header"))
{}

bool AnnotationCSV::addMediaWithURL(const Medium& medium)
{
    // Keywords "a" and "b" make one record with "a, b" under OneForAll, but two under OneForEach.
    // Without keywords there is no tag record in either case, as the loop then runs over the empty
    // list.
    const bool joinsTags = m_tagRows == TagRows::OneForAll && !medium.keywords.isEmpty();
    for (const QString& tags : joinsTags ? QStringList{medium.keywords.join(", ")} : medium.keywords)
        appendRecord({medium.name, medium.fileExtension, "Tag", {}, {}, {}, tags});
    for (const client::AnnotationPtr& annotation : medium.annotations) {
        const QString kind = annotation->isReject
                                 ? QStringLiteral("Reject")
                                 : DXAssetUtil::stringFromMarkerType(static_cast<int>(annotation->markerType));
        appendRecord({medium.name, medium.fileExtension, kind, annotation->startTimecode, annotation->endTimecode,
                      annotation->durationTimecode, annotation->comment, annotation->note,
                      colorStringFromColorType(static_cast<int>(annotation->colorType))});
    }
    return true;
}

// Fields that a caller leaves out stay empty but are still written, so tag records, given seven,
// also have nine columns. Quotes inside a field are doubled: say "hi" becomes "say ""hi""".
void AnnotationCSV::appendRecord(std::array<QString, 9> fields)
{
    QStringList quoted;
    for (QString& field : fields)
        quoted << '"' + field.replace('"', "\"\"") + '"';
    m_csvText += '\n' + quoted.join(',');
}

} // namespace interchange

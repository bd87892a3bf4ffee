/*
 * Splits the text of a filter field into terms, and picks the files that pass by kind, extension
 * and name.
 */
#include "app/import/model/ImportFilter.h"

#include "platform/Paths.h"

QStringList ImportFilter::termsOf(const QString& text)
{
    const QString whole = text.trimmed().toLower();
    if (whole.isEmpty())
        return {};
    // A single comma turns blanks into part of a term: "Red Car, tree" gives "red car" and "tree",
    // while "red car" gives "red" and "car".
    QStringList terms = whole.split(whole.contains(u',') ? u',' : u' ');
    for (QString& term : terms)
        term = term.trimmed();
    return terms;
}

FileItemList ImportFilter::filteredFileItems(const DXFileAnalysis& analysis) const
{
    const auto passes = [this](const FileItemPtr& file) {
        if (!extensions.isEmpty() && !extensions.contains(file->extension, Qt::CaseInsensitive))
            return false;
        return fileNames.isEmpty() || std::ranges::any_of(fileNames, [&](const QString& term) {
                   // An empty term, as from "a,,b", would occur in every name, so it is passed
                   // over.
                   return !term.isEmpty() && paths::stem(file->path).contains(term, Qt::CaseInsensitive);
               });
    };
    FileItemList passed;
    for (const MediaType kind : kMediaTypes) {
        if (!leavesOut[kind])
            std::ranges::copy_if(analysis.fileItems(kind), std::back_inserter(passed), passes);
    }
    return passed;
}

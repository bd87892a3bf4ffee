#pragma once

#include "app/import/model/DXFileAnalysis.h"

/// Narrows what was found to what is to be imported.
struct ImportFilter {
    PerKind<bool> leavesOut;
    QStringList extensions; ///< In lower case. None lets any pass.
    QStringList fileNames;  ///< In lower case; one must occur in the name without its extension.

    /// The terms of a filter field: separated by commas or, without any, by blanks.
    static QStringList termsOf(const QString& text);

    /// Kind by kind.
    FileItemList filteredFileItems(const DXFileAnalysis& analysis) const;
};

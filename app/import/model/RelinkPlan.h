#pragma once

#include "app/import/model/DXFileAnalysis.h"
#include "catalog-client/core/Models.h"
#include "platform/Dispatch.h"

/// An asset whose master a found file may be.
struct RelinkCandidate {
    client::AssetPtr asset;
    QString masterPath;  ///< Empty while the asset is offline.
    QString previewPath; ///< Empty when there is no such file.
    bool isTicked = false;
};

/// A found file, and the assets that it may be the master of.
struct DXRelinkFileItem {
    FileItemPtr fileItem;
    QList<RelinkCandidate> duplicateItems;

    client::AssetList selectedDuplicateItems() const;
};

/// Which assets are to point at which files.
struct RelinkPlan {
    QList<DXRelinkFileItem> items;

    /// Looks for each file's candidates, and ticks the first. It waits; `progress` is told how many files are done.
    static RelinkPlan search(const client::LibraryPtr& library, const FileItemList& files,
                             const std::function<void(qsizetype)>& progress, const CancelToken& cancel);

    void autoSelect();
    void deselectAll();

    struct Totals {
        qint64 tickedAssets = 0;
        qint64 tickedFiles = 0;
        qint64 tickedSize = 0;
        qint64 size = 0;
    };
    Totals totals() const;

    struct Progress {
        QString path;
        qint64 processedCount = 0;
        QList<Error> failures;
    };
    /// Relinks file after file, so an asset that is ticked twice ends at the later one. It waits.
    Progress relink(const client::LibraryPtr& library, const std::function<void(Progress)>& progress,
                    const CancelToken& cancel) const;
};

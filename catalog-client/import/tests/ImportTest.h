#pragma once

#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXSearchManager.h"
#include "catalog-client/import/ProjectImport.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "tests/client/TestClient.h"
#include "tests/media/TestMedia.h"

#include <QImage>

using namespace client;
using namespace support;

/// A running catalog, and ways to see what an import did to it.
class ImportTest : public testing::Test {
protected:
    static inline const ImportOptions kCopy{ImportType::Copy};
    static inline const ImportOptions kInPlace{ImportType::Reference};

    /// A batch that collects its items' last reports in `ends`.
    ImportBatch batchOf(const QStringList& paths)
    {
        ends.clear();
        ImportBatch batch;
        for (const QString& path : paths)
            batch.items.append(DXImportAsset::importAssetWithPath(path));
        batch.progressHandler = [this](const ImportProgress& progress) {
            if (progress.finished)
                ends.append(progress);
        };
        return batch;
    }

    /// Has the batch check too that each item's reports come only once the item before it has ended.
    static void expectEndsInOrder(ImportBatch& batch)
    {
        batch.progressHandler = [lastEnded = qsizetype(-1),
                                 collect = batch.progressHandler](const ImportProgress& progress) mutable {
            EXPECT_EQ(progress.index, lastEnded + 1) << "a report of an item before the one before it ended";
            if (progress.finished)
                lastEnded = progress.index;
            collect(progress);
        };
    }

    Result<> import(const ImportBatch& batch, const ImportOptions& options) const
    {
        return ProjectImport(catalog.project()).createAssetsWithImportAssets(batch, options);
    }

    /// The error code that each item ended with, or 0.
    QList<int> codes() const
    {
        QList<int> result;
        for (const ImportProgress& end : ends)
            result.append(end.error ? end.error->code : 0);
        return result;
    }

    /// The record as the catalog has it.
    static AssetPtr stored(const AssetPtr& asset)
    {
        return required(DXSearchManager::sharedManager().searchAssetWithLibrary(asset->library(), asset->id()));
    }

    static qint64 assetCount(const LibraryPtr& library)
    {
        return required(DXSearchManager::sharedManager().searchAssetWithLibrary(library, SearchRequest{})).totalCount;
    }

    /// The names of all files and links in a package's media folders, hidden ones included.
    static QStringList mediaFiles(const QString& package)
    {
        QStringList names;
        QDirIterator files(package + "/Media", QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (files.hasNext())
            names.append(paths::fileName(files.next()));
        names.sort();
        return names;
    }

    static QImage picture(const QUrl& file) { return QImage::fromData(contentOf(file.toLocalFile()), "JPEG"); }

    TestClient catalog;
    const LibraryPtr library = catalog.library();
    const QString package = library->packageFolder();
    QList<ImportProgress> ends;
};

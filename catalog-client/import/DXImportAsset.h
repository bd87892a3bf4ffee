#pragma once

#include <QVariantMap>

namespace client {

/// One file to import.
struct DXImportAsset {
    QString path; ///< Absolute. A RED clip that goes to a store-to folder is named by its folder.

    /// Values laid over the record's own. "tags" also tag the master file; paths inside the package are ignored.
    QVariantMap metaData;

    qint64 fileSize = 0;              ///< As the caller measured it; the import only carries it.
    bool isREDFile = false;           ///< It is a RED clip, or part of one.
    bool isSequentialREDFile = false; ///< A further part of a spanned clip, whose first part carries the record.
    bool isSeparateRMDFile = false;   ///< A RED sidecar that lies in no clip folder.
    QVariantMap xmlDataDict;          ///< What Final Cut Pro said of the clip; the import only carries it.

    static DXImportAsset importAssetWithPath(const QString& path) { return {.path = path}; }

    QString description() const { return path + "[F]"; }
};

} // namespace client

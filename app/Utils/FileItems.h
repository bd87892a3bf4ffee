#pragma once

#include "service-links/file-types/FileTypes.h"

#include <QDateTime>
#include <QVariantMap>

#include <memory>

struct DXDirectoryItem;
struct DXFileItem;
using DirectoryItemPtr = std::shared_ptr<DXDirectoryItem>;
using FileItemPtr = std::shared_ptr<DXFileItem>;

/// A file that the scanner found.
struct DXFileItem {
    /// Reads the file's tags, and the kind of an FCPXML document, into `metaData`.
    static FileItemPtr fileItemWithPath(const QString& path);

    std::weak_ptr<DXDirectoryItem> directory; ///< None for a file that the user chose directly.
    QString path;
    QString extension;   ///< As written, without the dot.
    qint64 fileSize = 0; ///< For a package, and for a RED clip's master, the size of the whole folder.
    QDateTime createDate;
    QVariantMap metaData; ///< Becomes the asset's metadata.

    // Set by the analysis that follows the scan.
    MediaType assetType = MediaType::Video;
    bool isSequentialREDFile = false;
    bool isREDFile = false;
    QString reelName;
    bool isSeparateRMDFile = false;
};

/// A folder that the scanner walked. It owns what it holds, so a tree lives as long as its root.
struct DXDirectoryItem {
    bool topFolder = false; ///< The user chose it directly.
    std::weak_ptr<DXDirectoryItem> parentItem;
    QString path;
    QList<DirectoryItemPtr> subDirectoryItems;
    QList<FileItemPtr> fileItems;
    bool isREDDir = false;
    QString reelName;

    /// The files at any depth: those of each sub-folder, then the folder's own.
    QList<FileItemPtr> allSubFileItems() const;

    /// The sum of their sizes.
    qint64 calculateSize() const;
};

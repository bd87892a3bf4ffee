#pragma once

#include "app/import/model/FileScan.h"
#include "catalog-client/import/DXImportAsset.h"

/// The metadata that files carry towards the catalog. While they wait, "tags" is a text with commas, and each custom
/// field lies under its whole key path.
namespace itemmeta {

inline const QString kName = QStringLiteral("name");
inline const QString kTags = QStringLiteral("tags");
inline const QString kDiskLabel = QStringLiteral("importdisklabel");
inline const QString kVolume = QStringLiteral("importvolume");

/// The text or number that all the files have under the key; invalid when they differ.
QVariant sharedValue(const FileItemList& files, const QString& key);
void setValue(const FileItemList& files, const QString& key, const QVariant& value);

/// Names one file, or numbers several: "Trip 01" to "Trip 42". A blank name, or 10,000 files, change nothing.
void rename(const FileItemList& files, const QString& name);

/// The names of the folders from the file's own up to the chosen one.
QStringList tagsFromDirectoryItem(const DXFileItem& file);

struct Preparation {
    bool tagsFromFolders = false;
    QString diskLabel;           ///< Blank: the volume's name.
    bool isMultiVolume = false;  ///< Each file is then labelled with its own volume.
    bool shouldIndexing = false; ///< The files are copied to a store-to folder, so RED clips need all their spans.
};

/// The files as the catalog client takes them.
QList<client::DXImportAsset> filteredImportAssetsWithFileItems(const FileItemList& files, const FileScan& scan,
                                                               const Preparation& preparation);

} // namespace itemmeta

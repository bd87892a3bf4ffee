/*
 * Edits the metadata that scanned files carry and turns the files into the assets the catalog
 * client takes. Edits go into each file's own map under flat keys. Building the assets copies
 * those keys to their paths in a new map, splits the tags into a list and adds the volume labels,
 * so the files themselves stay as they were.
 */
#include "app/import/model/ItemMetadata.h"

#include "app/Utils/TextUtilities.h"
#include "platform/Paths.h"
#include "platform/Values.h"

using client::DXImportAsset;

namespace itemmeta {
namespace {

QVariantMap preparedMetaData(const DXFileItem& file, const SourceVolumes& volumes, const Preparation& preparation)
{
    QVariantMap meta;
    for (const auto& [key, value] : file.metaData.asKeyValueRange())
        values::setAtPath(meta, key, value);

    // Folder names go first, and of equal tags the first is kept. The comma text is taken out of
    // the map, so a file without tags ends with no such key; "a,,b" gives a and b.
    QStringList tags = preparation.tagsFromFolders ? tagsFromDirectoryItem(file) : QStringList();
    tags += meta.take(kTags).toString().split(u',', Qt::SkipEmptyParts);
    tags.removeDuplicates();
    if (!tags.isEmpty())
        meta.insert(kTags, tags);

    const SourceVolumes::Facts volume = volumes.of(file);
    // With several volumes a typed label is ignored, as it could not fit each file.
    const bool usesVolumeName = preparation.isMultiVolume || isBlank(preparation.diskLabel);
    if (const QString label = usesVolumeName ? volume.name : preparation.diskLabel; !label.isEmpty())
        meta.insert(kDiskLabel, label);
    if (!volume.description.isEmpty())
        meta.insert(kVolume, volume.description);
    return meta;
}

} // namespace

QVariant sharedValue(const FileItemList& files, const QString& key)
{
    const QVariant first = files.isEmpty() ? QVariant() : files.first()->metaData.value(key);
    const bool isPlain = values::isText(first) || values::isNumber(first) || values::isBool(first);
    const auto hasIt = [&](const FileItemPtr& file) { return file->metaData.value(key) == first; };
    // Several files can share only a plain value, while a single file gives back whatever it
    // holds. Without files the result is invalid.
    return (isPlain || files.size() == 1) && std::ranges::all_of(files, hasIt) ? first : QVariant();
}

void setValue(const FileItemList& files, const QString& key, const QVariant& value)
{
    for (const FileItemPtr& file : files)
        file->metaData.insert(key, value);
}

void rename(const FileItemList& files, const QString& name)
{
    if (isBlank(name))
        return;
    const QStringList names = numberedNames(name, files.size());
    // Runs over the names, not the files, so an empty list of names leaves each file as it was.
    for (qsizetype index = 0; index < names.size(); ++index)
        files[index]->metaData.insert(kName, names[index]);
}

QStringList tagsFromDirectoryItem(const DXFileItem& file)
{
    QStringList names;
    // The links to folders are weak, so the climb ends at the first one without a living parent. A
    // folder called "Rome,2nd day" yields two tags.
    for (DirectoryItemPtr folder = file.directory.lock(); folder; folder = folder->parentItem.lock())
        names += paths::fileName(folder->path).split(u',', Qt::SkipEmptyParts);
    return names;
}

QList<DXImportAsset> filteredImportAssetsWithFileItems(const FileItemList& files, const FileScan& scan,
                                                       const Preparation& preparation)
{
    QList<DXImportAsset> assets;
    const auto add = [&](const DXFileItem& file, const QString& path) {
        assets.append({.path = path,
                       .metaData = preparedMetaData(file, scan.volumes, preparation),
                       .fileSize = file.fileSize,
                       .isREDFile = file.isREDFile,
                       .isSequentialREDFile = file.isSequentialREDFile,
                       .isSeparateRMDFile = file.isSeparateRMDFile});
    };

    if (preparation.shouldIndexing) {
        QSet<QString> clips;
        for (const FileItemPtr& file : files) {
            if (file->isREDFile)
                clips << DXFileAnalysis::clipKey(*file);
        }
        // One chosen span brings in its whole clip, including spans that the caller's list leaves
        // out. A span in a RED folder is passed by the folder's path, but keeps its own metadata
        // and size.
        for (const FileItemPtr& span : scan.analysis->redFileItems()) {
            const DirectoryItemPtr folder = span->directory.lock();
            if (clips.contains(DXFileAnalysis::clipKey(*span)))
                add(*span, folder && folder->isREDDir ? folder->path : span->path);
        }
    }
    for (const FileItemPtr& file : files) {
        if (!preparation.shouldIndexing || !file->isREDFile)
            add(*file, file->path);
    }
    return assets;
}

} // namespace itemmeta

/*
 * Turns the chosen paths into a classified tree and looks up the volumes of its files ahead of
 * time. `FileScan::of` finds the items, analyses them, names the files and reads the volumes last,
 * because each step needs the result of the one before. One `ScanProgress` runs through the first
 * two steps, and cancelling makes their handlers return false. `start` runs the same work in the
 * background.
 */
#include "app/import/model/FileScan.h"

#include "app/import/model/ItemMetadata.h"
#include "app/import/model/MergedProgress.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "platform/Files.h"
#include "platform/NativePath.h"
#include "platform/Paths.h"

// Reads attributes once for each folder and volume facts once for each device: 500 files in two
// folders of one disk cost two attribute reads and one volume lookup.
SourceVolumes::SourceVolumes(const FileItemList& files)
{
    using namespace client::DXCorvixUtil;
    QHash<quint64, Facts> byDevice;
    for (const FileItemPtr& file : files) {
        const QString folder = paths::parent(file->path);
        if (m_byFolder.contains(folder))
            continue;
        const quint64 device = files::attributes(folder).valueOr({}).device;
        if (!byDevice.contains(device)) {
            byDevice[device] = {DXFileManager::volumeNameFromPath(folder),
                                assetVolumeDescFromVolumeInfo(assetVolumeInfoFromVolumePath(folder))};
        }
        m_byFolder.insert(folder, byDevice[device]);
    }
    m_hasSeveral = byDevice.size() > 1;
}

SourceVolumes::Facts SourceVolumes::of(const DXFileItem& file) const
{
    return m_byFolder.value(paths::parent(file.path));
}

bool SourceVolumes::areFileItemsInMultiVolume(const FileItemList& files) const
{
    // With one device there is nothing to compare. With several, names decide, so two devices of
    // the same name count as one volume.
    if (!m_hasSeveral || files.isEmpty())
        return false;
    const QString first = of(*files.first()).name;
    return std::ranges::any_of(files, [&](const FileItemPtr& file) { return of(*file).name != first; });
}

FileScan FileScan::of(const QStringList& paths, const std::function<void(ScanProgress)>& progress,
                      const CancelToken& cancel)
{
    ScanProgress state;
    // `state` outlives the single report, so `foundCount` keeps its final value while
    // `analyzedCount` grows.
    const auto report = [&](const QString& path) {
        state.path = path;
        if (progress)
            progress(state);
        return !cancel.isCancelled();
    };
    QList<ScannedItem> roots = DXFileManager::fileDirectoryItemsWithURLs(paths, [&](const QString& path) {
        ++state.foundCount;
        return report(path);
    });

    const auto analysis =
        std::make_shared<DXFileAnalysis>(std::move(roots), [&](const QString& path, const DXFileAnalysis& soFar) {
            state.analyzedCount = soFar.totalCount();
            state.totalFileSize = soFar.totalFileSize();
            return report(path);
        });
    // The items are shared pointers, so the name is also seen through the tree and the lists by
    // kind. After a cancel this still runs, on a partial analysis, which `start` then drops.
    for (const FileItemPtr& file : analysis->fileItems())
        file->metaData.insert(itemmeta::kName, NativePath::readable(paths::stem(file->path)));
    return {analysis, SourceVolumes(analysis->fileItems())};
}

void FileScan::start(const QStringList& paths, const CancelToken& cancel, const QObject* context,
                     std::function<void(const ScanProgress&)> progress, std::function<void(FileScan)> completion)
{
    const MergedProgress<ScanProgress> report(context, std::move(progress));
    dispatch::run(
        context, [=] { return of(paths, report, cancel); },
        [=](FileScan scan) {
            report.close();
            if (!cancel.isCancelled())
                completion(std::move(scan));
        });
}

/*
 * Turns a scanned tree into a flat list of files, lists by kind and totals, and makes the spans of
 * a RED clip appear as one file. The constructor walks the tree, and marks the spans among a
 * folder's files before it analyzes them, since the sorting into lists depends on those marks.
 * Only then are later spans pruned from the tree and the lists sorted. removeItems takes items out
 * of the tree and the lists alike, then counts again. The tree's items are shared by pointer, so
 * marks and removals show wherever else they are held.
 */
#include "app/import/model/DXFileAnalysis.h"

#include "platform/Paths.h"

namespace {

using Leaves = std::function<bool(const ScannedItem&)>;

bool hasExtension(const DXFileItem& file, QStringView extension)
{
    return extension.compare(file.extension, Qt::CaseInsensitive) == 0;
}

qint64 spanNumber(const DXFileItem& span)
{
    // Reads what follows the last underscore: "A001_C002_003" gives 3. Text that is no number
    // gives 0 and so comes before numbered spans.
    return paths::stem(span.path).section(u'_', -1).toLongLong();
}

const void* identity(const ScannedItem& item)
{
    // An item's address stands for it, which lets files and folders share one set.
    return std::visit([](const auto& pointer) -> const void* { return pointer.get(); }, item);
}

void pruneFolder(DXDirectoryItem& folder, const Leaves& leaves)
{
    // Folders that leave are dropped first, so only the remaining ones are entered. A folder that
    // ends up empty stays.
    folder.fileItems.removeIf(leaves);
    folder.subDirectoryItems.removeIf(leaves);
    for (const DirectoryItemPtr& below : std::as_const(folder.subDirectoryItems))
        pruneFolder(*below, leaves);
}

qint64 countFolders(const DXDirectoryItem& folder)
{
    qint64 count = 1;
    for (const DirectoryItemPtr& below : folder.subDirectoryItems)
        count += countFolders(*below);
    return count;
}

void sortByName(FileItemList& files)
{
    // Each name is folded once here and not in every comparison. The pointers are moved out of
    // `files` and back into it, so the list is unusable in between. Names that differ only in case
    // keep their order, as the sort is stable.
    std::vector<std::pair<QString, FileItemPtr>> named;
    named.reserve(files.size());
    for (FileItemPtr& file : files) {
        QString name = paths::fileName(file->path).toCaseFolded();
        named.emplace_back(std::move(name), std::move(file));
    }
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::ranges::transform(named, files.begin(), [](auto& entry) { return std::move(entry.second); });
}

} // namespace

qint64 fileSizeWithFileItems(const FileItemList& items)
{
    qint64 size = 0;
    for (const FileItemPtr& item : items)
        size += item->fileSize;
    return size;
}

QString pathOf(const ScannedItem& item)
{
    return std::visit([](const auto& pointer) { return pointer->path; }, item);
}

FileItemList fileItemsIn(const QList<ScannedItem>& items)
{
    FileItemList files;
    for (const ScannedItem& item : items) {
        const auto* folder = std::get_if<DirectoryItemPtr>(&item);
        files += folder ? (*folder)->allSubFileItems() : FileItemList{std::get<FileItemPtr>(item)};
    }
    // A file can come up twice, by itself and through its folder, or through a folder and that
    // folder's parent. The first occurrence is kept, and the order with it.
    QSet<const DXFileItem*> seen;
    FileItemList unique;
    for (const FileItemPtr& file : std::as_const(files)) {
        if (!seen.contains(file.get())) {
            seen.insert(file.get());
            unique << file;
        }
    }
    return unique;
}

DXFileAnalysis::DXFileAnalysis(QList<ScannedItem> roots, const Handler& handler) : m_roots(std::move(roots))
{
    // Files given directly as roots aren't covered by any folder's analysis, so their spans are
    // gathered and marked here, before the first root is analyzed.
    FileItemList rootFiles;
    for (const ScannedItem& root : std::as_const(m_roots)) {
        if (const auto* file = std::get_if<FileItemPtr>(&root))
            rootFiles << *file;
    }
    collectREDClips(rootFiles);
    for (const ScannedItem& root : std::as_const(m_roots)) {
        // A handler that returns false ends the walk. What was gathered up to then is still pruned
        // and sorted below.
        if (!std::visit([&](const auto& item) { return analyze(item, handler); }, root))
            break;
    }
    // Later spans leave the tree, roots included, but stay in m_redFileItems.
    if (!m_redFileItems.isEmpty()) {
        prune([](const ScannedItem& item) {
            const auto* file = std::get_if<FileItemPtr>(&item);
            return file && (*file)->isSequentialREDFile;
        });
    }
    sortLists();
}

QString DXFileAnalysis::clipKey(const DXFileItem& span)
{
    // The folder is part of the key, so equal reel names in two folders are two clips.
    return paths::join(paths::parent(span.path), span.reelName);
}

bool DXFileAnalysis::analyze(const DirectoryItemPtr& folder, const Handler& handler)
{
    ++m_directoryCount;
    const auto goesOn = [&](const auto& item) { return analyze(item, handler); };
    // The handler hears of a folder before anything in it, and subfolders come before the folder's
    // own files. all_of stops at the first false, which carries a stop up through all levels.
    if ((handler && !handler(folder->path, *this)) || !std::ranges::all_of(folder->subDirectoryItems, goesOn))
        return false;
    collectREDClips(folder->fileItems);
    return std::ranges::all_of(folder->fileItems, goesOn);
}

bool DXFileAnalysis::analyze(const FileItemPtr& file, const Handler& handler)
{
    ++m_fileCount;
    m_totalFileSize += file->fileSize;
    // A file without a parent folder counts as being outside a clip folder.
    const DirectoryItemPtr folder = file->directory.lock();
    const bool isInClipFolder = folder && folder->isREDDir;
    const bool isSidecar = hasExtension(*file, u"rmd");
    // A sidecar is separate only outside a clip folder; inside one it is listed as a document.
    file->isSeparateRMDFile = isSidecar && !isInClipFolder;
    // In a clip folder everything but the sidecar is a RED file, whatever its extension. The |=
    // keeps the mark that collectREDClips gave to a span found elsewhere.
    file->isREDFile |= isInClipFolder && !isSidecar;

    // A later span goes only into m_redFileItems, while the first is listed as a video, so a clip
    // shows up once among the files.
    if (file->isSequentialREDFile)
        m_redFileItems << file;
    else if (file->isREDFile)
        add(file, MediaType::Video);
    else
        add(file, isInClipFolder ? MediaType::Document : filetypes::typeOfExtension(file->extension));
    return !handler || handler(file->path, *this);
}

void DXFileAnalysis::collectREDClips(const FileItemList& files)
{
    FileItemList spans;
    QHash<QString, FileItemPtr> firstSpans;
    for (const FileItemPtr& file : files) {
        if (!hasExtension(*file, u"r3d"))
            continue;
        file->reelName = DXFileManager::reelNameOfREDFile(file->path);
        if (file->reelName.isEmpty())
            continue;
        spans << file;
        // The lookup makes a null entry for a new clip, which its first visitor fills. For spans
        // 002, 001 and 003, in that order, 002 is entered, 001 replaces it, and 003 changes
        // nothing.
        if (FileItemPtr& first = firstSpans[clipKey(*file)]; !first || spanNumber(*file) < spanNumber(*first))
            first = file;
    }
    // A second pass is needed because the lowest number is known only after all the files are
    // seen. If span 001 is absent, 002 stands for the clip.
    for (const FileItemPtr& span : std::as_const(spans)) {
        span->isREDFile = true;
        span->isSequentialREDFile = firstSpans.value(clipKey(*span)) != span;
        if (!span->isSequentialREDFile)
            m_redFileItems << span;
    }
}

void DXFileAnalysis::add(const FileItemPtr& file, MediaType kind)
{
    file->assetType = kind;
    m_fileItems << file;
}

void DXFileAnalysis::sortLists()
{
    // The lists by kind are filled from the sorted list and need no sorting of their own. They are
    // appended to, so a second call would double them.
    sortByName(m_fileItems);
    for (const FileItemPtr& file : std::as_const(m_fileItems))
        m_byKind[file->assetType] << file;
}

void DXFileAnalysis::prune(const Leaves& leaves)
{
    // pruneFolder looks only at what is inside a folder, so the roots themselves are tested here.
    m_roots.removeIf(leaves);
    for (const ScannedItem& root : std::as_const(m_roots)) {
        if (const auto* folder = std::get_if<DirectoryItemPtr>(&root))
            pruneFolder(**folder, leaves);
    }
}

void DXFileAnalysis::removeItems(const QList<ScannedItem>& items)
{
    QSet<const void*> removed;
    QSet<QString> removedClips;
    // The given items themselves go in first, because folders must be found in the tree; the files
    // beneath them are added next, for the flat lists.
    for (const ScannedItem& item : items)
        removed << identity(item);
    for (const FileItemPtr& file : fileItemsIn(items)) {
        removed << file.get();
        // The later spans of a clip are no longer in the tree, so they are found through the
        // clip's key when its first span goes.
        if (file->isREDFile)
            removedClips << clipKey(*file);
    }

    prune([&](const ScannedItem& item) { return removed.contains(identity(item)); });
    const auto isRemoved = [&](const FileItemPtr& file) { return removed.contains(file.get()); };
    m_fileItems.removeIf(isRemoved);
    for (const MediaType kind : kMediaTypes)
        m_byKind[kind].removeIf(isRemoved);
    m_redFileItems.removeIf([&](const FileItemPtr& span) { return removedClips.contains(clipKey(*span)); });

    m_fileCount = m_fileItems.size();
    m_totalFileSize = fileSizeWithFileItems(m_fileItems);
    // Counted afresh from the roots that are left, each folder including itself: a root with two
    // subfolders gives 3.
    m_directoryCount = 0;
    for (const ScannedItem& root : std::as_const(m_roots)) {
        if (const auto* folder = std::get_if<DirectoryItemPtr>(&root))
            m_directoryCount += countFolders(**folder);
    }
}

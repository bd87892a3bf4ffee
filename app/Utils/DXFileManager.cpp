/*
 * Turns the paths a user wants to import into a tree of file and folder items, and answers small
 * questions about single paths. The scan goes depth first: Scanner::scan decides whether an item
 * is a file, a package or a folder, and walk calls scan again for the names it keeps inside a
 * folder. All roots share one scanner and its stop flag, so a handler that returns false ends the
 * whole scan, and what was built so far is returned. A RED clip's folder shrinks to one master
 * file, which carries the size of the whole folder, and its rmd files.
 */
#include "app/Utils/DXFileManager.h"

#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/NativePath.h"
#include "platform/Paths.h"
#include "platform/Volumes.h"

#include <pugixml.hpp>

#include <fcntl.h>

namespace DXFileManager {
namespace {

bool hasExtension(const QString& path, const char* extension)
{
    return paths::extension(path).compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
}

/// The packages of cameras hold clips, which are imported one by one.
bool isCameraPackage(const QString& path)
{
    return hasExtension(path, "fcarch") || files::isFolder(paths::join(path, "BDMV"));
}

class Scanner {
public:
    explicit Scanner(const AnalyzingHandler& handler) : m_handler(handler) {}

    bool isStopped() const { return m_stopped; }

    /// `openParent`, when not -1, holds the item's folder open, in which it is named `name`.
    std::optional<ScannedItem> scan(const QString& path, const DirectoryItemPtr& parent, int openParent = -1,
                                    const QString& name = {})
    {
        const auto lookUp = [&](files::Links links) {
            return openParent >= 0 ? files::attributesIn(openParent, name, path, links)
                                   : files::attributes(path, links);
        };
        // A link that the user chose is followed. One inside a folder may lead back up the tree.
        auto attributes = lookUp(files::Links::Follow);
        // The second look also serves a link whose target is gone: the link's own attributes then
        // stand in, and it is listed as a file. A real folder comes out of it unchanged, while a
        // link to a folder inside the tree no longer counts as a folder and is not entered.
        if (!attributes || (parent && attributes->kind == files::Kind::Folder))
            attributes = lookUp(files::Links::DontFollow);
        if (!attributes)
            return {};
        if (attributes->kind != files::Kind::Folder)
            return makeFile(path, *attributes, attributes->size, parent);
        // A package becomes a single file with the summed size of its contents. Camera packages
        // fall through and are walked like plain folders.
        if (isPackage(path) && !isCameraPackage(path))
            return makeFile(path, *attributes, files::totalSize(path), parent);

        // A folder that can't be read stays in the list as a file, so that the import reports it.
        const Result<QStringList> names = files::list(path);
        if (!names)
            return makeFile(path, *attributes, 0, parent);

        auto folder = std::make_shared<DXDirectoryItem>();
        folder->path = path;
        folder->parentItem = parent;
        folder->topFolder = !parent;
        // Must come before walk, so that the handler hears of a folder ahead of its contents. If
        // it answers false here, walk adds nothing and the folder is returned empty.
        report(path);
        walk(folder, *names);
        return folder;
    }

private:
    // Once stopped, the flag stays set and the handler isn't called again. An empty handler never
    // stops the scan.
    void report(const QString& path) { m_stopped = m_stopped || (m_handler && !m_handler(path)); }

    FileItemPtr makeFile(const QString& path, const files::Attributes& attributes, qint64 size,
                         const DirectoryItemPtr& parent)
    {
        FileItemPtr file = DXFileItem::fileItemWithPath(path);
        file->fileSize = size;
        file->createDate = attributes.created;
        file->directory = parent;
        report(path);
        return file;
    }

    void walk(const DirectoryItemPtr& folder, QStringList names)
    {
        names.removeIf([](const QString& name) { return name.startsWith('.'); });
        const QString master = findREDMaster(*folder, names);
        // Each item is looked up by its name in the open folder, not by its whole path: a large card has thousands.
        const FileDescriptor opened(::open(NativePath(folder->path), O_PATH | O_DIRECTORY | O_CLOEXEC));

        for (const QString& name : std::as_const(names)) {
            // The flag is tested before each item, so the item at which the handler said false is
            // still kept in the list.
            if (m_stopped)
                return;
            // With master "A001_C002_001.R3D", the span "A001_C002_002.R3D" is passed over here,
            // and its bytes are counted through the master's size instead.
            if (folder->isREDDir && name != master && !hasExtension(name, "rmd"))
                continue;
            // When the folder could not be opened, -1 makes scan look the item up by its whole
            // path. The descriptor stays open while the sub-folders are walked, so a scan holds
            // one for each level it is deep.
            const std::optional<ScannedItem> item =
                scan(paths::join(folder->path, name), folder, opened ? opened.get() : -1, name);
            if (const auto* file = item ? std::get_if<FileItemPtr>(&*item) : nullptr) {
                // Outside a RED folder the master is an empty string, which equals no listed name.
                if (name == master)
                    (*file)->fileSize = files::totalSize(folder->path);
                folder->fileItems << *file;
            } else if (item) {
                folder->subDirectoryItems << std::get<DirectoryItemPtr>(*item);
            }
        }
    }

    /// Marks a RED clip's folder as one, and gives the name of its first span.
    static QString findREDMaster(DXDirectoryItem& folder, const QStringList& names)
    {
        if (!hasExtension(folder.path, "rdc"))
            return {};
        for (const QString& name : names) {
            const QString reel = reelNameOfREDFile(name);
            // The folder must carry the reel's name: "A001_C002_001.R3D" gives "A001_C002", which
            // "A001_C002.RDC" contains. If no file matches, isREDDir stays false and the folder is
            // walked as an ordinary one.
            if (!reel.isEmpty() && paths::fileName(folder.path).contains(reel)) {
                folder.isREDDir = true;
                folder.reelName = reel;
                return name;
            }
        }
        return {};
    }

    // Only a reference, so the handler must outlive the scanner.
    const AnalyzingHandler& m_handler;
    bool m_stopped = false;
};

} // namespace

QList<ScannedItem> fileDirectoryItemsWithURLs(const QStringList& paths, const AnalyzingHandler& handler)
{
    QList<ScannedItem> roots;
    Scanner scanner(handler);
    for (const QString& path : paths) {
        if (scanner.isStopped())
            break;
        if (const std::optional<ScannedItem> root = scanner.scan(path, nullptr))
            roots << *root;
    }
    return roots;
}

bool isPackage(const QString& path)
{
    return files::isPackage(path);
}

bool isInvisible(const QString& path)
{
    return paths::fileName(path).startsWith('.') && files::isOccupied(path);
}

bool containsVolumePathInURLs(const QStringList& paths)
{
    // The root is put in by hand, so it counts whatever the list of mounted volumes holds.
    // Cleaning a path drops its trailing slash, so that "/media/card/" matches the mount point
    // "/media/card".
    QSet<QString> roots{"/"};
    for (const Volume& volume : volumes::mounted())
        roots << volume.mountPoint;
    return std::ranges::any_of(paths, [&](const QString& path) { return roots.contains(QDir::cleanPath(path)); });
}

QString volumeNameFromPath(const QString& path)
{
    const std::optional<Volume> volume = volumes::containing(path);
    return volume ? volume->name : QString();
}

QString reelNameOfREDFile(const QString& path)
{
    // The greedy group runs to the last underscore before the digits, so earlier underscores stay
    // in the reel name. Without a match the capture is empty.
    static const QRegularExpression span(R"(^(.*)_[0-9]+\.r3d$)", QRegularExpression::CaseInsensitiveOption);
    return span.match(paths::fileName(path)).captured(1);
}

QString typeFromFCPXMLPath(const QString& path)
{
    const QByteArray text = files::read(path).valueOr({});
    // A file that can't be read gives empty text and ends here too. Looking for the marker in the
    // raw bytes spares other documents the parsing.
    if (!text.contains("CREATED_BY_TVP"))
        return {};
    pugi::xml_document document;
    if (const pugi::xml_parse_result parsed = document.load_buffer(text.constData(), text.size()); !parsed) {
        logLine("Can't parse FCP XML : %@ - %@", path, parsed.description());
        return {};
    }
    // Only direct children of the fcpxml element count, and the first kind in this order wins. An
    // event nested in a library therefore yields "library", while an event beside a project yields
    // "event".
    for (const char* kind : {"event", "project", "asset-clip", "clip", "mc-clip", "ref-clip", "sync-clip", "library"}) {
        if (document.child("fcpxml").child(kind))
            return kind;
    }
    return {};
}

} // namespace DXFileManager

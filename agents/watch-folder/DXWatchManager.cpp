/*
 * Finds the items in watch folders that have stopped changing. Each look forgets what has
 * vanished, lists the candidates of each folder without those already handled in their present
 * state, and asks isBusyItem about the rest, after an optional check for files open for writing.
 * Observations live in memory alone, so a new process begins each wait afresh, while handled items
 * and noted moves are kept in Settings.
 */
#include "agents/watch-folder/DXWatchManager.h"

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/NativePath.h"
#include "platform/Paths.h"
#include "platform/Process.h"

namespace agents {

namespace {

/// Changes whenever the file, or anything in the package, does.
QString stateOf(const QString& path, files::Links links = files::Links::Follow)
{
    const files::Attributes item = files::attributes(path, links).valueOr({});
    QString state = formatText("%d %d", item.size, item.modifiedNanoseconds);
    if (item.kind != files::Kind::Folder)
        return state;
    // The names go in with the states, so that a rename inside a package counts as a change. Links
    // inside it are not followed, so one that points back up can't make this recurse without end.
    for (const QString& name : files::list(path).valueOr({}))
        state += name + stateOf(paths::join(path, name), files::Links::DontFollow);
    return MD5String(state);
}

// The memory is a property list, whose texts are UTF-8. A name that is not keeps its bytes in an escaped key.
const QString kBytesKeyPrefix = QStringLiteral("bytes:");

QString keyOf(const QString& path)
{
    if (!NativePath::holdsRawBytes(path))
        return path;
    // Percent encoding leaves plain ASCII, so the trip through Latin-1 loses nothing, and pathOf
    // gets the same bytes back. Slashes stay as they are.
    return kBytesKeyPrefix + QString::fromLatin1(NativePath(path).bytes().toPercentEncoding("/"));
}

QString pathOf(const QString& key)
{
    if (!key.startsWith(kBytesKeyPrefix))
        return key;
    return NativePath::decode(QByteArray::fromPercentEncoding(key.sliced(kBytesKeyPrefix.size()).toLatin1()));
}

} // namespace

DXWatchManager::DXWatchManager(const QString& memoryPath)
    : m_handled(memoryPath), m_moves(paths::join(paths::parent(memoryPath), "moves.plist"))
{}

void DXWatchManager::noteMove(const QString& movedPath, const QVariantMap& import)
{
    if (const Result<> saved = m_moves.setValue(movedPath, import); !saved)
        logLine("Error : %@", saved.error());
}

void DXWatchManager::forgetMove(const QString& movedPath)
{
    if (const Result<> saved = m_moves.setValue(movedPath, {}); !saved)
        logLine("Error : %@", saved.error());
}

QList<DXWatchItem> DXWatchManager::decideComplete(const QList<DXWatchFolder>& targets)
{
    forgetVanishedItems();
    m_hasBusyItems = false;
    // The last look's findings are kept for the comparison below, while checkTarget fills the
    // emptied map again.
    const QMap<QString, UnreadableFolder> before = std::exchange(m_unreadable, {});
    QList<DXWatchItem> complete;
    for (const DXWatchFolder& target : targets) {
        const QStringList candidates = checkTarget(target);
        const QStringList openFiles =
            options.useLSOF && !candidates.isEmpty() ? busyItemsAtDirectory(target.path) : QStringList();
        for (const QString& path : candidates) {
            const auto isOpen = [&](const QString& file) {
                return paths::isAtOrBelow(file, files::resolved(path).valueOr(path));
            };
            // An open item is not shown to isBusyItem in this look, so one that has been open
            // since it arrived begins its wait only after it is closed. A package counts as open
            // when a file inside it is.
            if (std::ranges::any_of(openFiles, isOpen))
                m_hasBusyItems = true;
            else if (!isBusyItem(path))
                complete.append({path, target});
        }
    }
    // Said once, not at every look.
    for (const auto& [watched, unreadable] : m_unreadable.asKeyValueRange()) {
        // Only the folder is compared, so another error for the same folder is not logged again. A
        // watch folder that was fine before gives an empty entry here, which differs.
        if (before.value(watched) != unreadable)
            logLine("The watch folder %@ can't be looked through: %@", watched, unreadable.why);
    }
    return complete;
}

QStringList DXWatchManager::checkTarget(const DXWatchFolder& target)
{
    const QVariantMap handled = m_handled.storedValues();
    const bool isSidecar = target.watchType == DXWatchFolder::WatchType::Sidecar;
    QStringList found;
    // Media may come in folders of their own, which are looked through; sidecars name files of the folder itself.
    // A link is an item too, so that it is set aside and said to be left out.
    const std::function<void(const QString&)> lookThrough = [&](const QString& folder) {
        const Result<QStringList> names = files::list(folder);
        if (!names && !m_unreadable.contains(target.path))
            m_unreadable.insert(target.path, {folder, names.error()});
        for (const QString& name : names.valueOr({})) {
            const QString path = paths::join(folder, name);
            if (name.startsWith('.') || (folder == target.path && name == kFailedFolderName))
                continue;
            const bool isLink = files::isLink(path);
            // A package is one item, as a file is, and is not entered. The link test comes first
            // because a linked folder would otherwise be walked like a real one.
            if (!isLink && !isSidecar && files::isFolder(path) && !files::isPackage(path)) {
                lookThrough(path);
                continue;
            }
            const QString extension = paths::extension(name).toLower();
            const bool isWanted = (!isSidecar || extension == "plist") &&
                                  (options.acceptExtensions.isEmpty() || options.acceptExtensions.contains(extension));
            if (!isWanted || !(isLink || files::isFile(path) || files::isPackage(path)))
                continue;
            // A handled item comes back once its state differs from the remembered one, as when a
            // new file replaces it under the same name.
            if (const QString key = keyOf(path); !handled.contains(key) || handled.value(key) != stateOf(path))
                found.append(path);
        }
    };
    lookThrough(target.path);
    return found;
}

bool DXWatchManager::isBusyItem(const QString& path)
{
    // A new item gets an empty state here, which no real state equals, so the first call for it
    // answers busy even with a latency of zero.
    Observation& last = m_observations[path];
    const QString state = stateOf(path);
    const bool hasChanged = state != last.state;
    // A change restarts the wait. With a latency of 10 s, an item first seen at 0 s is free at 10
    // s, but if a look at 9 s finds it changed, it is free at 19 s.
    if (hasChanged)
        last = {state, Clock::now()};
    const bool isBusy = hasChanged || last.lastCheckDate.msecsTo(Clock::now()) < options.decisionLatency.count();
    // This only ever raises the flag; decideComplete lowers it. Calls made after the look, during
    // the imports, therefore count as waiting too.
    m_hasBusyItems |= isBusy;
    return isBusy;
}

void DXWatchManager::markHandled(const QString& path)
{
    if (const Result<> saved = m_handled.setValue(keyOf(path), stateOf(path)); !saved)
        logLine("Error : %@", saved.error());
}

void DXWatchManager::forgetVanishedItems()
{
    // A link that leads nowhere is still there.
    const auto isThere = [](const QString& path) { return files::exists(path) || files::isLink(path); };
    m_observations.removeIf([&](const auto& entry) { return !isThere(entry.key()); });
    // An item is forgotten only if its parent folder can be listed and holds something. A parent
    // that can't be read counts as empty here, so its items stay remembered.
    for (const QString& key : m_handled.storedValues().keys()) {
        // An empty folder may be a share that is not mounted just now.
        if (const QString path = pathOf(key); !isThere(path) && !files::list(paths::parent(path)).valueOr({}).isEmpty())
            std::ignore = m_handled.setValue(key, {});
    }
}

QStringList DXWatchManager::busyItemsAtDirectory(const QString& folder)
{
    QStringList busy;
    for (const processes::OpenFile& file : processes::openFilesBelow(folder)) {
        if (file.isOpenForWriting)
            busy.append(file.path);
    }
    return busy;
}

} // namespace agents

/*
 * Keeps the granted folders twice: as a list in memory, guarded by a mutex, and as records in a
 * property list. A record's data is the native bytes of a path, which resolve only while the item
 * exists. loadBookmarks fills the list from the file, and a new grant stays in memory until
 * saveBookmarks. The check for network users and the background start read the file instead, so
 * they don't see an unsaved grant.
 */
#include "service-links/request/DXBookmarkUtil.h"

#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Log.h"
#include "platform/NativePath.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Vocabulary.h"

#include <QDir>

namespace {

const QString kFilePathKey = QStringLiteral("filepath");
const QString kDataKey = QStringLiteral("bookmarkdata");
const QString kMinimalDataKey = QStringLiteral("bookmarkminimaldata");
const QString kFileVersion = QStringLiteral("2.0");
const QString kObsoleteFileVersion = QStringLiteral("1.0");

// A failure is only logged and the path is returned all the same, so callers meet the error when
// they use the folder.
QString madeFolder(const QString& path)
{
    if (const auto made = files::makeFolder(path); !made)
        logLine("%@", made.error());
    return path;
}

// A file that can't be read counts as one without records, and an entry that lacks either kind of
// data is skipped.
QList<DXBookmark> recordsIn(const Result<QVariantMap>& file)
{
    QList<DXBookmark> records;
    for (const QVariant& entry : file.valueOr({}).value(kDXCorvixBookmark).toList()) {
        if (const auto record = DXBookmark::bookmarkWithDictionary(entry.toMap()))
            records.append(*record);
    }
    return records;
}

QList<DXBookmark> storedRecords()
{
    return recordsIn(plist::readMap(DXBookmarkUtil::bookmarkPlist()));
}

} // namespace

std::optional<DXBookmark> DXBookmark::bookmarkWithDictionary(const QVariantMap& dictionary)
{
    if (!dictionary.contains(kDataKey) || !dictionary.contains(kMinimalDataKey))
        return std::nullopt;
    // The file path may be missing from the dictionary. Such a record has an empty path, which the
    // lookups by path pass over.
    return DXBookmark{dictionary.value(kFilePathKey).toString(), dictionary.value(kDataKey).toByteArray(),
                      dictionary.value(kMinimalDataKey).toByteArray()};
}

QVariantMap DXBookmark::toDictionary() const
{
    return {{kFilePathKey, filePath}, {kDataKey, bookmarkData}, {kMinimalDataKey, bookmarkMinimalData}};
}

DXBookmarkUtil& DXBookmarkUtil::sharedInstance()
{
    static DXBookmarkUtil instance;
    return instance;
}

QString DXBookmarkUtil::groupIdentifier()
{
    return kDXCorvixGroupIdentifier;
}

QString DXBookmarkUtil::rootFolder()
{
    return madeFolder(paths::join(folders::container(), kDXCorvixPathName));
}

QString DXBookmarkUtil::preferenceFolder()
{
    return madeFolder(paths::join(folders::container(), kDXCorvixPathName, kDXCorvixPreferencePathName));
}

QString DXBookmarkUtil::preferencePlist()
{
    return paths::join(preferenceFolder(), "preference.plist");
}

QString DXBookmarkUtil::bookmarkPlist()
{
    return paths::join(preferenceFolder(), kDXCorvixBookmarkFileName);
}

QString DXBookmarkUtil::sqliteFilePath()
{
    const QString path = paths::join(preferenceFolder(), "workflow/workflow.sqlite");
    madeFolder(paths::parent(path));
    return path;
}

QList<DXBookmark> DXBookmarkUtil::loadBookmarks()
{
    // The lock is held until the list is saved. saveBookmarks locks again on the same thread,
    // which is why the mutex is recursive.
    const std::scoped_lock lock(m_mutex);
    m_bookmarks.clear();
    for (DXBookmark record : recordsIn(plist::readMapOrSetAside(bookmarkPlist()))) {
        if (resolveBookmarkData(record.bookmarkData).isEmpty()) {
            logLine("SecurityScope URLByResolvingBookmarkData error:%@", record.filePath);
            continue;
        }
        // Both kinds of data are made equal here, so startAllBookmarks, which reads the minimal
        // one, reaches for the same folder.
        record.bookmarkMinimalData = record.bookmarkData;
        m_bookmarks.append(record);
    }
    // If no folder was left, this writes nothing and the records in the file stay as they are.
    if (const auto saved = saveBookmarks(); !saved)
        logLine("%@", saved.error());
    return m_bookmarks;
}

Result<> DXBookmarkUtil::saveBookmarks()
{
    const std::scoped_lock lock(m_mutex);
    if (m_bookmarks.isEmpty())
        return {};
    QVariantList records;
    for (const DXBookmark& record : std::as_const(m_bookmarks))
        records.append(record.toDictionary());
    return plist::write(bookmarkPlist(), QVariantMap{{kDXVersionInfo, kFileVersion}, {kDXCorvixBookmark, records}});
}

Result<> DXBookmarkUtil::addBookmarkWithFilePath(const QString& path)
{
    // Only a wider grant stops a new one. Granting "/a" after "/a/b" keeps both, and
    // findParentFolderFromFilePath then answers "/a".
    if (findParentFolderFromFilePath(path))
        return {};
    return add(QDir::cleanPath(path));
}

Result<> DXBookmarkUtil::revokeBookmarkWithFilePath(const QString& path)
{
    const std::scoped_lock lock(m_mutex);
    // The text must equal the stored path, which add() got in its cleaned form. A path below a
    // granted folder removes nothing.
    m_bookmarks.removeIf([&](const DXBookmark& record) { return record.filePath == path; });
    // saveBookmarks skips an empty list, so the last grant has to go with the file itself;
    // otherwise it would stay stored and still hold for network users.
    return m_bookmarks.isEmpty() ? files::remove(bookmarkPlist()) : saveBookmarks();
}

Result<> DXBookmarkUtil::add(const QString& folder)
{
    const QByteArray data = bookmarkDataFromFilePath(folder);
    if (data.isEmpty()) {
        logLine("bookmarkDataWithOptions error:%@", folder);
        return corvixError(ErrorCodeNotFoundFile);
    }
    const std::scoped_lock lock(m_mutex);
    // Checked again under the lock, since another thread may have added the folder after the
    // caller looked.
    if (!existBookmarkWithFilePath(folder))
        m_bookmarks.append({folder, data, data});
    return {};
}

QList<DXBookmark> DXBookmarkUtil::bookmarks() const
{
    // Callers get a list of their own, so they can walk it without holding the lock.
    const std::scoped_lock lock(m_mutex);
    return m_bookmarks;
}

std::optional<DXBookmark> DXBookmarkUtil::bookmarkWithFilePath(const QString& path) const
{
    for (const DXBookmark& record : bookmarks()) {
        if (!path.isEmpty() && record.filePath == path)
            return record;
    }
    return std::nullopt;
}

std::optional<QString> DXBookmarkUtil::findParentFolderFromFilePath(const QString& path) const
{
    std::optional<QString> outermost;
    for (const DXBookmark& record : bookmarks()) {
        const bool holdsPath = !record.filePath.isEmpty() && paths::isAtOrBelow(path, record.filePath);
        // All folders that hold the path lie on one line of parents, so the shortest is the
        // outermost: for "/a/b/c", "/a" wins over "/a/b".
        if (holdsPath && (!outermost || record.filePath.size() < outermost->size()))
            outermost = record.filePath;
    }
    return outermost;
}

bool DXBookmarkUtil::isGrantedToNetworkUsers(const QString& path)
{
    const auto item = files::resolved(path);
    if (!path.startsWith(u'/') || !item)
        return false;
    // Both sides are compared with links resolved. A link in a granted "/media" that leads to
    // "/etc/hosts" is judged as "/etc/hosts". An empty folder, as a vanished grant resolves to,
    // holds nothing.
    const auto holdsItem = [&](const QString& folder) {
        const auto realFolder = files::resolved(folder);
        return !folder.isEmpty() && realFolder && paths::isAtOrBelow(*item, *realFolder);
    };
    // Settings and stored secrets lie beside the container, and a grant of the home folder must not give them away.
    if (holdsItem(folders::container()) || holdsItem(folders::settings()))
        return false;
    // The file is read anew at each call, so a revoked folder stops counting without a restart.
    return std::ranges::any_of(
        storedRecords(), [&](const DXBookmark& record) { return holdsItem(resolveBookmarkData(record.bookmarkData)); });
}

void DXBookmarkUtil::startAllBookmarks()
{
    // The records are read on the calling thread and moved into the task. The resolved paths are
    // dropped, as only the access to each folder matters.
    dispatch::background([records = storedRecords()] {
        for (const DXBookmark& record : records)
            resolveBookmarkData(record.bookmarkMinimalData);
    });
}

bool DXBookmarkUtil::needUpdateVersion()
{
    const auto file = plist::readMap(bookmarkPlist());
    if (!file)
        return false;
    const QString version = file->value(kDXVersionInfo).toString();
    // A file without a version asks for new grants but is kept. Version "2.0", and any other text
    // except "1.0", passes as current, as does a missing file.
    if (version != kObsoleteFileVersion)
        return version.isEmpty();
    logLine("Delete bookmark plist");
    files::discard(bookmarkPlist());
    return true;
}

// The bytes of the path as the file system has them, so that a name that is not UTF-8 resolves to its own file.
QByteArray DXBookmarkUtil::bookmarkDataFromFilePath(const QString& path)
{
    return NativePath(bookmarkURLFromPath(path)).bytes();
}

QString DXBookmarkUtil::resolveBookmarkData(const QByteArray& data)
{
    return bookmarkURLFromPath(NativePath::decode(data));
}

QString DXBookmarkUtil::bookmarkURLFromPath(const QString& path)
{
    // A relative path is refused because it would mean another item in another working directory.
    return path.startsWith(u'/') && files::exists(path) ? path : QString();
}

std::optional<Volume> DXBookmarkUtil::volumeInfoWithPath(const QString& path)
{
    return path.isEmpty() ? std::nullopt : volumes::containing(path);
}

bool DXBookmarkUtil::isAliasFileWithPath(const QString& path)
{
    return files::isLink(path);
}

QString DXBookmarkUtil::resolvingAliasFileWithPath(const QString& path)
{
    if (path.isEmpty()) {
        logLine("resolvingAliasFileWithPath file path nil");
        return {};
    }
    const auto target = files::linkTarget(path);
    if (!target)
        return {};
    // A relative target counts from the folder of the link: "c" in the link "/a/b" gives "/a/c".
    // Only one link is followed, so the result may be a link itself.
    return target->startsWith(u'/') ? *target : paths::join(paths::parent(path), *target);
}

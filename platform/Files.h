#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QFile>
#include <QStringList>

#include <functional>

/// Files and folders, with errors that say what went wrong.
namespace files {

enum class Kind { File, Folder, Link, Other };
enum class Links { Follow, DontFollow };

/// What the file system knows about one item.
struct Attributes {
    Kind kind = Kind::Other;
    qint64 size = 0;
    QDateTime modified;
    QDateTime created; ///< The birth time; the modification time where the file system keeps none.
    quint64 device = 0;
    quint64 fileNumber = 0;      ///< Reused at once after a delete: identity needs `birthNanoseconds` too.
    qint64 birthNanoseconds = 0; ///< Since 1970; 0 where the file system keeps none.
    qint64 modifiedNanoseconds = 0;
};

/// What `attributes` found: the attributes, or the system's error, which is described only when it is read, as many
/// callers only ask whether the item is there. It goes wherever a `Result<Attributes>` goes.
class Lookup {
public:
    Lookup(Attributes found) : m_found(std::move(found)) {} // NOLINT: converts by design
    Lookup(int errorNumber, QString path) : m_errorNumber(errorNumber), m_path(std::move(path)) {}

    bool ok() const { return m_errorNumber == 0; }
    explicit operator bool() const { return ok(); }
    const Attributes& operator*() const { return m_found; }
    const Attributes* operator->() const { return &m_found; }
    Attributes valueOr(Attributes fallback) const { return ok() ? m_found : std::move(fallback); }

    /// "Could not read" the path, with the system's reason.
    Error error() const;
    operator Result<Attributes>() const; // NOLINT: converts by design

private:
    Attributes m_found;
    int m_errorNumber = 0;
    QString m_path;
};

Lookup attributes(const QString& path, Links links = Links::Follow);
/// The same for the item `name` of a folder held open as `folder` (a descriptor, which may be opened with `O_PATH`),
/// so that the system looks up one name rather than walking the whole path, `path`, which errors name.
Lookup attributesIn(int folder, const QString& name, const QString& path, Links links = Links::Follow);

bool exists(const QString& path);     ///< False for a link whose target is gone.
bool isOccupied(const QString& path); ///< True for such a link too: the name is taken.
bool isFile(const QString& path);
bool isFolder(const QString& path);
bool isLink(const QString& path);

/// Whether it is a folder that users treat as one document, such as a library or a presentation.
bool isPackage(const QString& path);

/// Whether both paths lead to one item, through whatever links.
bool isSameFile(const QString& first, const QString& second);

/// The absolute path with every link resolved. Fails when the item does not exist.
Result<QString> resolved(const QString& path);

/// The text stored in a symbolic link.
Result<QString> linkTarget(const QString& path);

/// The names in a folder, hidden ones included, sorted by code point.
Result<QStringList> list(const QString& folder);

/// The bytes of a file, or of all the files below a folder. Links inside a folder are not followed.
qint64 totalSize(const QString& path);

/// Reads a file or an embedded resource.
Result<QByteArray> read(const QString& path);

/// Opens `file` for reading the file at `path` by its real name, also one that is not UTF-8, which `QFile` itself
/// can't open. An embedded resource opens as usual.
bool openForReading(QFile& file, const QString& path);

enum class Access { Default, OwnerOnly };

/// When a written file's bytes are made to reach the disk: before its name is given, or by the caller's `flush` of
/// it, which must come before anything that names the file is stored.
enum class Durability { Flushed, FlushedByCaller };

/// Writes beside the file, flushes and renames, so that a reader or a crash sees the old bytes or the new. With
/// `FlushedByCaller` the disk is only asked to write the bytes at once, and their flush is left to the caller: a
/// writer of many small files then flushes them together, where each flush of its own costs the file system a
/// commit.
Result<> write(const QString& path, const QByteArray& bytes, Access access = Access::Default,
               Durability durability = Durability::Flushed);

/// Puts a file's bytes, or a folder's list of names, on the disk.
Result<> flush(const QString& path);

/// `flush` of each item, side by side: the disk then writes out its cache once for the flushes that wait together,
/// where one after the other each waited for a flush of the whole cache of its own. Their outcomes, in order.
std::vector<Result<>> flushAll(const QStringList& paths);

/// The same for items that the caller flushes its own way, such as files that it holds open: `flush(item)` for each
/// of `count`, side by side. One alone is flushed on the calling thread.
std::vector<Result<>> flushAll(qsizetype count, const std::function<Result<>(qsizetype item)>& flush);

/// Makes the folder and its parents. One that exists already is fine.
Result<> makeFolder(const QString& path);

/// Removes a file, a link (never its target) or a whole folder. A missing item is fine.
Result<> remove(const QString& path);

/// Removes, and only logs a failure. For leftovers of our own making.
void discard(const QString& path);

enum class IfExists { Fail, Replace };

/// Renames within one file system. See `files::move` for the general case.
Result<> rename(const QString& from, const QString& to, IfExists ifExists);

/// Makes a symbolic link. An existing link there is replaced atomically; any other item makes it fail.
Result<> makeLink(const QString& linkPath, const QString& target);

/// Renames a file that can't be read to "<name>.damaged-<date>", so that no save overwrites it. Gives the new path.
Result<QString> setAside(const QString& path);

/// Is called, on the thread that set it aside, with the new path of each file that `setAside` renamed in this process.
/// For whoever tells the user. One at a time: a second call replaces the first.
void whenSetAside(std::function<void(const QString& keptPath)> observer);

/// A hidden unused name in the same folder, with the same extension, to build a file under before renaming it.
QString temporarySibling(const QString& path);

/// `path` when its name is free, else the first free one of "name 1.ext", "name 2.ext" and so on; for a name without an
/// extension "name 1.", "name 2.". `isTaken` may rule out further paths.
QString freePath(const QString& path, const std::function<bool(const QString&)>& isTaken = {});

} // namespace files

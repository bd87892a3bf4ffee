#pragma once

#include "platform/Volumes.h"

#include <QStringList>

#include <mutex>

/// A folder that the user has granted. Nothing confines our processes, so a bookmark's data is simply a path.
struct DXBookmark {
    QString filePath;
    QByteArray bookmarkData;
    QByteArray bookmarkMinimalData;

    /// Nothing unless the dictionary holds both kinds of data.
    static std::optional<DXBookmark> bookmarkWithDictionary(const QVariantMap& dictionary);
    QVariantMap toDictionary() const;
};

/// The layout of the shared container, and the folders that the user has granted ("bookmark.plist").
/// The user's own requests may reach any path; those of network users only what `isGrantedToNetworkUsers` allows.
/// Any thread.
class DXBookmarkUtil {
public:
    static DXBookmarkUtil& sharedInstance();

    static QString groupIdentifier();
    static QString rootFolder();       ///< Made when missing.
    static QString preferenceFolder(); ///< Made when missing.
    static QString preferencePlist();
    static QString bookmarkPlist();
    static QString sqliteFilePath(); ///< Holds the job queue and the duplicate jobs. Its folder is made when missing.

    /// Rebuilds the list from the file, drops the folders that are gone, and saves it.
    QList<DXBookmark> loadBookmarks();

    /// Writes the list. An empty one writes nothing.
    Result<> saveBookmarks();

    /// Grants a folder, unless it lies in a granted one already. Neither of these saves.
    Result<> addBookmarkWithFilePath(const QString& path);

    /// Takes a grant back, and saves.
    Result<> revokeBookmarkWithFilePath(const QString& path);

    QList<DXBookmark> bookmarks() const;
    std::optional<DXBookmark> bookmarkWithFilePath(const QString& path) const;
    bool existBookmarkWithFilePath(const QString& path) const { return bookmarkWithFilePath(path).has_value(); }

    /// The outermost granted folder that is or holds the path.
    std::optional<QString> findParentFolderFromFilePath(const QString& path) const;

    /// Whether the item exists and, with its links resolved, lies in a folder that is stored in the file right now
    /// and outside the shared container.
    static bool isGrantedToNetworkUsers(const QString& path);

    /// Reaches for every stored folder in the background, so that volumes which mount on demand are there in time.
    static void startAllBookmarks();

    /// Whether the file is of an earlier form, so that the user must grant folders again. Deletes one of form "1.0".
    static bool needUpdateVersion();

    /// The bookmark of an existing item, and the way back. Both give an empty value when the item is not there.
    static QByteArray bookmarkDataFromFilePath(const QString& path);
    static QString resolveBookmarkData(const QByteArray& data);

    /// The path as it comes back from its own bookmark; empty when the item is not there.
    static QString bookmarkURLFromPath(const QString& path);

    /// The volume that holds the path, and its mount point (empty when there is none).
    static std::optional<Volume> volumeInfoWithPath(const QString& path);

    static bool isAliasFileWithPath(const QString& path);

    /// The absolute path that a link points to, whether or not that exists; empty for anything but a link.
    static QString resolvingAliasFileWithPath(const QString& path);

private:
    Result<> add(const QString& folder);

    mutable std::recursive_mutex m_mutex;
    QList<DXBookmark> m_bookmarks;
};

#pragma once

#include <QString>

#include <optional>

namespace server {

/// The folders below a package's "Media".
enum class MediaFolder { Master, Thumbnail, Preview, Catalog };

/// The trees that a package keeps as property lists.
enum class TreeFile { Projects, LiveFolders, FCPXLibraries };

/// Where things lie in a library's package, and the one check that keeps outside paths inside it.
class LibraryPackage {
public:
    explicit LibraryPackage(QString folder) : m_folder(std::move(folder)) {}

    const QString& folder() const { return m_folder; }

    /// "/Media/Master" and so on, as package-relative paths begin.
    static QString relativeFolder(MediaFolder kind);

    QString mediaFolder(MediaFolder kind) const;
    QString treeFile(TreeFile tree) const;

    /// The absolute path for an untrusted package-relative one such as "/Media/Master/2024/03/05/140709/a.mov".
    /// Nothing unless it lies strictly below that media folder, with no ".." and no link among the folders on the
    /// way. The item itself need not exist, and may be a link.
    std::optional<QString> mediaPath(MediaFolder kind, const QString& relativePath) const;

private:
    QString m_folder;
};

} // namespace server

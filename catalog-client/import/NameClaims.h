#pragma once

#include <QStringList>

namespace client {

/// Picks unused paths, and keeps every other import of this program off them for as long as it lives. The disk alone
/// can't tell: a copy takes its name only when it is whole, and imports of the same second share their folders.
class NameClaims {
public:
    NameClaims() = default;
    ~NameClaims();
    Q_DISABLE_COPY_MOVE(NameClaims)

    /// The path of "a.mov" in the folder or, when that is taken, of "a 1.mov", "a 2.mov" and so on: `files::freePath`.
    QString availableFileNameWithPath(const QString& folder, const QString& fileName);
    /// The same for a RED clip folder, whose numbered names end in ".RDC".
    QString availableREDFolderNameWithPath(const QString& folder, const QString& folderName);

private:
    QStringList m_paths;
};

} // namespace client

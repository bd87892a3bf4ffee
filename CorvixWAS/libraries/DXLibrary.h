#pragma once

#include "CorvixWAS/access/LibraryEntry.h"
#include "CorvixWAS/access/LibraryPackage.h"
#include "platform/mongo/Client.h"

#include <array>
#include <memory>
#include <mutex>
#include <optional>

namespace server {

class DXMongo;

/// One registered library: its entry, its package and, for a local one, its database. Usable from any thread.
class DXLibrary {
public:
    /// Whether the library is new, so that its database folder is to be made.
    enum class Creation { No, Yes };

    DXLibrary(LibraryEntry entry, Creation creation);
    ~DXLibrary();

    /// The entry as it is now.
    LibraryEntry entry() const;

    const QString& dbName() const { return m_dbName; }
    const QString& packageFolder() const { return m_package.folder(); }
    const LibraryPackage& package() const { return m_package; }

    /// The package's own copy of the database, where backups go. The running database lies elsewhere.
    /// Empty for a library without a package or with an unsafe name.
    QString dbPath() const;

    /// Takes over what a user can change: name, description, mount path and the sharing flags.
    void takeSettings(const LibraryEntry& changed);

    bool hasReferenceFile() const;
    void setHasReferenceFile(bool hasReferenceFile);

    /// Writes the package's "library.plist". Fails when the package is not there.
    Result<> writeToFile() const;

    /// The change hash stored in a tree's file: none when the file is missing, empty when it is unreadable or holds
    /// none. Cheap: one look at the file, which is parsed again only once it has changed.
    std::optional<QString> treeHash(TreeFile tree) const;

    /// Pooled connections to the database. While that is not running they fail, logged, with the catalog error 2.
    Result<mongo::Client> mongoConnection() const;
    Result<mongo::Collection> assets() const;
    Result<mongo::Collection> annotations() const;

    /// Starts the database and sees to its indexes. False when it did not become ready.
    bool launchDatabase() const;

    /// Sees to it, in the background, that texts in these asset fields are found through an index: a search of a
    /// field that none covers yet reads every document, and those after it don't.
    void indexTextFields(const QStringList& fields) const;

    /// The database process; null for a network library, or when its folder could not be prepared.
    DXMongo* mongo() const { return m_mongo.get(); }

private:
    struct CachedHash {
        std::array<qint64, 3> fileState{};
        QString hash;
        QString path; ///< Of the tree's file, which a library's package keeps where it is.
    };

    void setupMongo(Creation creation);
    Result<> setupIndexes() const;
    Result<mongo::Collection> collection(const QString& name) const;

    const QString m_dbName;
    const LibraryPackage m_package;
    std::unique_ptr<DXMongo> m_mongo;

    mutable std::mutex m_mutex;
    LibraryEntry m_entry;
    mutable QMap<TreeFile, CachedHash> m_hashes;
    mutable QSet<QString> m_textFields; ///< Those that an index covers, or is being made for.
};

using LibraryPtr = std::shared_ptr<DXLibrary>;

} // namespace server

#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Dispatch.h"
#include "platform/Guarded.h"
#include "platform/Result.h"

#include <QVariantMap>

namespace client {

/// What a library's three trees share. Each is one file of the package, read through the library's server and, for a
/// local library, written here with a new change hash.
///
/// Loads and changes take turns, and readers never wait for them. A node stays the same object for as long as its ID is
/// in the tree. A change first takes in what others wrote to the file meanwhile, and is undone if it can't be saved.
class LibraryTree {
public:
    virtual ~LibraryTree() = default;
    Q_DISABLE_COPY_MOVE(LibraryTree)

    /// Marks the state last loaded or written. When a search reply carries another, it is time to load again.
    QString hashValue() const { return m_hash.get(); }

    /// Runs `edit` as one change of a local library's tree. The operations that it calls share one write, and an
    /// error from it undoes them all. Fails with 10005 for a network library and 10003 when the write fails.
    Result<> change(const std::function<Result<>()>& edit);

protected:
    struct Layout {
        QString resource; ///< Its name on the server, which is also the key of the list in the file.
        QString (*path)(const QString& packageFolder);
        bool isOptional = false; ///< Whether a package may lack the file, which then stands for an empty tree.
    };
    LibraryTree(DXLibrary& library, Layout layout) : m_library(library), m_layout(std::move(layout)) {}

    /// The top-level list in the file's form.
    virtual QVariantList entries() const = 0;
    /// A function that makes the tree match such a list, reusing the nodes that the tree holds at this moment.
    virtual std::function<void(const QVariantList&)> rebuilder() = 0;

    /// Asks the server for the tree.
    Result<> load();
    /// Keeps loads and other changes out while it lives.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> takeTurn() { return std::unique_lock(m_changing); }

    /// Runs `work` in the background while keeping the library, and so this tree, alive.
    template <typename Work, typename Done>
    void inBackground(const QObject* context, Work work, Done done)
    {
        dispatch::run(
            context, [library = sharedLibrary(), work = std::move(work)] { return work(); }, std::move(done));
    }

    void setHashValue(const QString& hash) { m_hash.set(hash); }
    DXLibrary& library() const { return m_library; }
    LibraryPtr sharedLibrary() const;

private:
    friend class DXLibrary;

    void adopt(const QVariantMap& content);
    Result<> catchUpWithFile();
    Result<> write();
    QString filePath() const;

    DXLibrary& m_library;
    const Layout m_layout;
    Guarded<QString> m_hash;
    std::recursive_mutex m_changing;
    bool m_isLoaded = false; ///< The hash alone doesn't say: the registry remembers it between runs.
    bool m_isInChange = false;
};

} // namespace client

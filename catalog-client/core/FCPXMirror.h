#pragma once

#include "catalog-client/core/LibraryTree.h"

namespace client {

/// The Final Cut Pro libraries that were imported into a library, with their events and multicam clips.
/// Only a local library's can be changed; the others fail with 10005.
class FCPXMirror : public LibraryTree {
public:
    explicit FCPXMirror(DXLibrary& library);

    QList<FCPXLibraryPtr> fcpxLibraryItems() const { return m_items.get(); }

    // Anywhere in the mirror; null when there is none.
    FCPXLibraryPtr fcpxLibraryWithID(const QString& id) const;
    FCPXEventPtr fcpxEventWithID(const QString& id) const;
    FCPXMulticamPtr fcpxMulticamWithID(const QString& id) const;

    Result<QList<FCPXLibraryPtr>> loadFCPXLibraries();
    void loadFCPXLibraries(const QObject* context, Completion<QList<FCPXLibraryPtr>> completion);

    /// Adds one, named after its bundle, without looking whether the mirror has it already.
    Result<FCPXLibraryPtr> addFCPXLibraryWithPath(const QString& path, const QString& id);
    Result<> removeFCPXLibrary(const FCPXLibraryPtr& item);
    void removeFCPXLibrary(const FCPXLibraryPtr& item, const QObject* context, Completion<> completion);
    /// Moves one to a drop position (see `ProjectTree::moveItem`), and saves.
    Result<> moveFCPXLibrary(const FCPXLibraryPtr& item, int index);
    void moveFCPXLibrary(const FCPXLibraryPtr& item, int index, const QObject* context, Completion<> completion);

private:
    struct Builder;

    QVariantList entries() const override;
    std::function<void(const QVariantList&)> rebuilder() override;

    Guarded<QList<FCPXLibraryPtr>> m_items;
};

} // namespace client

#pragma once

#include "catalog-client/core/DXFCPXEvent.h"

namespace client {

/// One Final Cut Pro library of the mirror.
class DXFCPXLibrary : public FCPXNode {
public:
    static inline const QString kUndefinedID = QStringLiteral("UnDefined FCPX Library UUID");

    DXFCPXLibrary(QString id, QString name, QString path, const LibraryPtr& library = {});

    /// Stands in for one that an asset names and the mirror lacks. Tell it by `isUndefined`.
    static FCPXLibraryPtr undefinedFCPXLibraryWithLibrary(const LibraryPtr& library);
    bool isUndefined() const { return id() == kUndefinedID; }

    QVariantMap fcpxLibraryDictionary() const; ///< The stored form, with its events.

    QString path() const { return m_path.get(); } ///< Where its bundle lay when it was imported.
    Result<> setPath(const QString& path);
    QList<FCPXEventPtr> events() const { return m_events.get(); }
    QStringList eventIDs() const;
    FCPXEventPtr fcpxEventWithID(const QString& id) const;

    Result<FCPXEventPtr> addFCPXEventWithName(const QString& name, const QString& id);
    Result<> removeFCPXEvent(const FCPXEventPtr& event);
    void removeFCPXEvent(const FCPXEventPtr& event, const QObject* context, Completion<> completion);
    /// Moves an event to a drop position (see `ProjectTree::moveItem`).
    Result<> moveFCPXEvent(const FCPXEventPtr& event, int index);
    void moveFCPXEvent(const FCPXEventPtr& event, int index, const QObject* context, Completion<> completion);

    bool isIn(const DXLibrary& library) const override;

private:
    friend class FCPXMirror;

    Guarded<QString> m_path;
    Guarded<QList<FCPXEventPtr>> m_events;
};

} // namespace client

#pragma once

#include "catalog-client/core/DXFCPXMulticam.h"

namespace client {

/// An event of a mirrored Final Cut Pro library.
class DXFCPXEvent : public FCPXNode {
public:
    DXFCPXEvent(QString id, QString name, const LibraryPtr& library = {}, const FCPXLibraryPtr& fcpxLibrary = {});

    QVariantMap fcpxEventDictionary() const; ///< The stored form, with its multicam clips.

    FCPXLibraryPtr fcpxLibrary() const { return m_fcpxLibrary.lock(); }
    QList<FCPXMulticamPtr> multicamItems() const { return m_multicams.get(); }
    FCPXMulticamPtr fcpxMulticamWithID(const QString& id) const;
    /// Names match in any Unicode composition. Null unless `eventUUID` is this event's ID.
    FCPXMulticamPtr fcpxMulticamWithName(const QString& name, MulticamType type, const QString& eventUUID) const;

    Result<FCPXMulticamPtr> addFCPXMulticamWithName(const QString& name, const QString& id, MulticamType type);
    Result<> removeFCPXMulticam(const FCPXMulticamPtr& multicam);
    void removeFCPXMulticam(const FCPXMulticamPtr& multicam, const QObject* context, Completion<> completion);
    /// Moves a clip to a drop position (see `ProjectTree::moveItem`).
    Result<> moveFCPXMulticam(const FCPXMulticamPtr& multicam, int index);
    void moveFCPXMulticam(const FCPXMulticamPtr& multicam, int index, const QObject* context, Completion<> completion);

    bool isIn(const DXLibrary& library) const override;

private:
    friend class FCPXMirror;

    const std::weak_ptr<DXFCPXLibrary> m_fcpxLibrary;
    Guarded<QList<FCPXMulticamPtr>> m_multicams;
};

} // namespace client

/*
 * Describes one clip of a mirrored event for storage and tells whether it still belongs to a
 * catalog library.
 */
#include "catalog-client/core/DXFCPXMulticam.h"

#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/NodeLists.h"

namespace client {

// The catalog library is taken from the event, so a clip made without an event has none.
DXFCPXMulticam::DXFCPXMulticam(QString id, QString name, MulticamType type, const FCPXEventPtr& event)
    : FCPXNode(std::move(id), std::move(name), event ? event->library() : nullptr), m_type(type), m_event(event)
{}

QVariantMap DXFCPXMulticam::fcpxMulticamDictionary() const
{
    return {{"id", id()}, {"name", name()}, {"type", static_cast<int>(m_type)}};
}

bool DXFCPXMulticam::isIn(const DXLibrary& library) const
{
    const FCPXEventPtr parent = event();
    // Every level must still list its child, so a removed event takes its clips out too.
    return parent && parent->isIn(library) && nodes::holds(parent->multicamItems(), this);
}

} // namespace client

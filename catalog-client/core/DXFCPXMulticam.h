#pragma once

#include "catalog-client/core/FCPXNode.h"

namespace client {

/// Stored: the values are fixed.
enum class MulticamType { Multicam = 0, SyncClip = 1 };

/// A multicam or synchronised clip of a mirrored event.
class DXFCPXMulticam : public FCPXNode {
public:
    DXFCPXMulticam(QString id, QString name, MulticamType type, const FCPXEventPtr& event = {});

    QVariantMap fcpxMulticamDictionary() const;

    MulticamType multicamType() const { return m_type; }
    FCPXEventPtr event() const { return m_event.lock(); }

    bool isIn(const DXLibrary& library) const override;

private:
    const MulticamType m_type;
    const std::weak_ptr<DXFCPXEvent> m_event;
};

} // namespace client

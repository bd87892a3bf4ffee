#pragma once

#include "service-links/peer-link/DiscoverySession.h"

/// Announces a port on the local network, under this computer's name, for as long as it lives. Any thread.
class ServicePublisher {
public:
    /// `type` is such as "_http._tcp.". A name that is taken gets a number. `text` is said besides, each "key=value".
    ServicePublisher(const QString& type, int port, const QStringList& text = {});

private:
    DiscoverySession m_session;
};

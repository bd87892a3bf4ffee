#pragma once

#include "service-links/peer-link/DiscoverySession.h"
#include "service-links/peer-link/NetService.h"

#include <functional>

class QObject;

/// Looks for the services of one type for as long as it lives.
class ServiceBrowser {
public:
    /// They run on the main thread, until the context is gone.
    struct Handlers {
        std::function<void(const QString& name)> appeared; ///< Once, however many interfaces it is seen on.
        std::function<void(const QString& name)> disappeared;
        std::function<void(const NetService& service)> resolved; ///< With one address; may come for each interface.
    };

    ServiceBrowser(const QString& type, const QObject* context, Handlers handlers);

private:
    DiscoverySession m_session;
};

#pragma once

#include "platform/Dispatch.h"

namespace client {

/// A handler for any thread that passes each report on to `handler` on the main thread, in order, for as long as
/// `context` lives. Empty when `handler` is.
template <typename Report>
std::function<void(const Report&)> relayTo(const QObject* context, std::function<void(const Report&)> handler)
{
    if (!handler)
        return {};
    // Shared, so that a handler with state of its own keeps it from one report to the next.
    const auto shared = std::make_shared<decltype(handler)>(std::move(handler));
    return [recipient = dispatch::Recipient(context), shared](const Report& report) {
        recipient.post([shared, report] { (*shared)(report); });
    };
}

} // namespace client

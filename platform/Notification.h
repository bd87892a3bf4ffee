#pragma once

#include "platform/Dispatch.h"

#include <algorithm>
#include <vector>

/// Something that happened, announced to whoever in the process listens. Declare one as an inline variable:
///
///     inline Notification<LibraryPtr> NOTI_LIBRARY_CONNECTED;
///
/// Observers always run on the main thread, in the order in which they were added.
template <typename... Payload>
class Notification {
public:
    Notification() = default;
    Q_DISABLE_COPY_MOVE(Notification)

    /// Calls `observer` for every post until `context` is gone (null: for ever). It takes the whole payload or no
    /// arguments at all. Main thread only.
    template <typename Observer>
    void observe(const QObject* context, Observer observer)
    {
        Callback callback;
        if constexpr (std::is_invocable_v<Observer&, const Payload&...>)
            callback = std::move(observer);
        else
            callback = [observer = std::move(observer)](const Payload&...) mutable { observer(); };
        m_observers.push_back(std::make_shared<Entry>(Entry{context, context, std::move(callback)}));
    }

    /// Ends the observations made for `context`. Main thread only.
    void ignore(const QObject* context)
    {
        for (const auto& entry : m_observers)
            entry->ended |= entry->key == context;
    }

    /// Delivers at once on the main thread, and on a later turn of its loop from any other.
    void post(const Payload&... payload)
    {
        if (!dispatch::isMainThread())
            return postLater(payload...);
        std::erase_if(m_observers, [](const auto& entry) { return !entry->isLive(); });
        const auto observers = m_observers; // an observer may add or remove others
        for (const auto& entry : observers) {
            if (entry->isLive())
                entry->callback(payload...);
        }
    }

    /// Delivers on a later turn of the main loop.
    void postLater(const Payload&... payload)
    {
        dispatch::onMain([this, payload...] { post(payload...); });
    }

private:
    using Callback = std::function<void(const Payload&...)>;
    struct Entry {
        const QObject* key;
        dispatch::Recipient recipient;
        Callback callback;
        bool ended = false;
        bool isLive() const { return !ended && recipient.isAlive(); }
    };
    std::vector<std::shared_ptr<Entry>> m_observers;
};

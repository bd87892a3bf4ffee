#pragma once

#include "platform/Dispatch.h"

#include <QCache>
#include <QObject>
#include <QSet>

/// Values that are slow to make, such as thumbnails: each is made in the background once a view asks for it. The
/// latest requests go first, as those are the rows on screen. Main thread.
template <typename Value>
class LazyCache : public QObject {
public:
    /// `arrived` is called for each new value.
    LazyCache(qsizetype capacity, std::function<void()> arrived) : m_values(capacity), m_arrived(std::move(arrived)) {}

    /// Nothing until the value has been made. `make` runs on another thread, and may outlive the cache.
    std::optional<Value> find(const QString& key, std::function<Value()> make)
    {
        if (const Value* value = m_values.object(key))
            return *value;
        if (!m_requested.contains(key)) {
            m_requested << key;
            m_waiting.append({key, std::move(make)});
            if (m_waiting.size() > kMostWaiting)
                m_requested.remove(m_waiting.takeFirst().first);
            startNext();
        }
        return std::nullopt;
    }

private:
    static constexpr int kMostRunning = 3;
    static constexpr qsizetype kMostWaiting = 400;

    void startNext()
    {
        if (m_waiting.isEmpty() || m_running == kMostRunning)
            return;
        ++m_running;
        const auto request = m_waiting.takeLast();
        dispatch::run(this, request.second, [this, key = request.first](Value value) {
            --m_running;
            m_requested.remove(key);
            m_values.insert(key, new Value(std::move(value)));
            startNext();
            m_arrived();
        });
    }

    QCache<QString, Value> m_values;
    const std::function<void()> m_arrived;
    QList<std::pair<QString, std::function<Value()>>> m_waiting;
    QSet<QString> m_requested;
    int m_running = 0;
};

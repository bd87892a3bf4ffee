#pragma once

#include "platform/calendar/EventStore.h"

namespace client {

/// The user's calendar, as review requests use it. Any thread; every call touches the disk.
class DXCalendar {
public:
    static DXCalendar& sharedInstance();

    /// Whether the calendar can be used at all.
    bool granted() const { return m_store.isAccessible(); }

    /// Adds the event and gives its identifier; empty when it has no title or can't be saved.
    QString saveCalendar(const calendar::Event& event);

    bool removeEventWithID(const QString& eventID);

private:
    DXCalendar() = default;

    calendar::EventStore m_store;
};

} // namespace client

/*
 * Saves events to the user's calendar and removes them by identifier, turning the store's errors
 * into log lines and an empty or false answer.
 */
#include "catalog-client/DXCalendar.h"

#include "platform/Log.h"

namespace client {

DXCalendar& DXCalendar::sharedInstance()
{
    static DXCalendar instance;
    return instance;
}

QString DXCalendar::saveCalendar(const calendar::Event& event)
{
    if (!granted())
        return {};
    if (event.title.isEmpty()) {
        logLine("parameters is nil");
        return {};
    }
    const auto identifier = m_store.save(event);
    if (!identifier)
        logLine("Error saving event: %@.", identifier.error());
    return identifier.valueOr({});
}

bool DXCalendar::removeEventWithID(const QString& eventID)
{
    // `saveCalendar` gives an empty ID for an event it did not save, so there is nothing to
    // remove.
    if (eventID.isEmpty())
        return false;
    const Result<> removed = m_store.remove(eventID);
    if (!removed)
        logLine("Error remove event: %@.", removed.error());
    return removed.ok();
}

} // namespace client

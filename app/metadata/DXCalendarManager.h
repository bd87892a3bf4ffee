#pragma once

#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Settings.h"
#include "platform/calendar/EventStore.h"

/// Plans the deletion of assets as events in the user's calendar, and carries them out once their date has passed.
/// The user may move or remove an event. Events that it did not write itself delete nothing, whatever they say.
class DXCalendarManager {
public:
    static DXCalendarManager& sharedManager();

    /// Checks in the background: now, and then daily. Main thread.
    void start();
    void stop() { m_timer.stop(); }
    bool isWorking() const { return m_timer.isActive(); }

    /// Schedules one deletion, and gives its event's identifier; empty when that failed. Touches the disk.
    QString addEventWithAssetID(const QString& assetID, const QString& assetName, const QString& dbName,
                                const QUrl& masterURL, const QDateTime& deletingDate);

    /// Carries out the deletions of the last five days that have not succeeded yet. It waits.
    void checkCalendar();

private:
    DXCalendarManager();
    void carryOut(const calendar::Event& event);

    calendar::EventStore m_eventStore;
    Settings m_ownEvents; ///< From the identifier of each event written here to the ID of its asset.
    Timer m_timer;
    dispatch::Queue m_checks;
};

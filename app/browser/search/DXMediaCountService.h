#pragma once

#include "app/Utils/Preferences.h"
#include "catalog-client/core/SearchRequest.h"
#include "platform/Clock.h"

#include <QObject>

/// Counts the assets behind the sidebar's fixed entries. While it works, it also looks every 3 s at the two counts that
/// cost least, all media and the trash, and counts everything again when another user's imports or deletions have
/// changed them. Main thread.
class DXMediaCountService : public QObject {
    Q_OBJECT
public:
    static DXMediaCountService& sharedService();

    /// Counts everything once, five minutes from now.
    void startService();
    void stopService();

    // Count again in a second, started or not. Calls within that second share one count.
    void updateAll();
    void updateFlag();
    void updateTrash();

signals:
    /// All media, a type of asset, the flagged or the trash of the open library were counted.
    void counted(EventType type, qint64 totalSearchCount);

private:
    DXMediaCountService() = default;

    void check();
    void updateCount(EventType type, client::search::Kind kind, std::function<void(qint64)> then = {});
    void watch();

    Timer m_firstCount;
    Timer m_watchTimer;
    /// The last counts of all media and of the trash; -1 before the first.
    qint64 m_allCount = -1;
    qint64 m_trashCount = -1;
    Timer m_allTimer;
    Timer m_flagTimer;
    Timer m_trashTimer;
    bool m_isWorking = false;
};

#pragma once

#include "app/Utils/Preferences.h"
#include "catalog-client/core/SearchRequest.h"
#include "platform/Clock.h"

#include <QObject>

/// Counts the assets behind the sidebar's fixed entries. Main thread.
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
    void updateCount(EventType type, client::search::Kind kind, std::function<void()> then = {});

    Timer m_firstCount;
    Timer m_allTimer;
    Timer m_flagTimer;
    Timer m_trashTimer;
    bool m_isWorking = false;
};

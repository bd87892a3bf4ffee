#pragma once

#include "catalog-client/core/DXDuplicateStatusItem.h"
#include "platform/Clock.h"

#include <QObject>

/// Follows the duplicates on the result page, once a second, until their media are copied. It posts
/// NOTI_SEARCH_ITEMS_WORKING_STATUS_CHANGED. Main thread.
class DXAssetStatusManager : public QObject {
public:
    static DXAssetStatusManager& sharedManager();

    void startService();
    void stopService();

    const QStringList& assetStatusIDs() const { return m_assetIDs; }
    void setAssetStatusIDs(const QStringList& assetIDs);

private:
    DXAssetStatusManager() = default;

    void schedule();
    void poll();
    void apply(const QList<client::DXDuplicateStatusItem>& statuses);

    QStringList m_assetIDs;
    Timer m_timer;
    bool m_on = false;
    bool m_isAsking = false;
};

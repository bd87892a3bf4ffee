#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Clock.h"
#include "platform/Settings.h"

#include <QObject>

/// Tells the user about assets that arrive in the live folders they chose to hear of. The choices are kept in
/// "notification.plist". Main thread.
class DXNotificationService : public QObject {
public:
    static DXNotificationService& sharedService();

    /// Looks at the open library every `preferences::notificationInterval` seconds.
    void startService();
    void stopService();

    void addNotiLiveFolder(const client::LiveFolderPtr& folder, bool recursive);
    void removeNotiLiveFolder(const client::LiveFolderPtr& folder);

    /// Whether the folder itself was chosen, and whether with its sub-folders.
    bool isNotiLiveFolder(const client::LiveFolderPtr& folder) const;
    bool recursiveOptionWithLiveFolder(const client::LiveFolderPtr& folder) const;

    /// Whether it was chosen, or the nearest chosen folder above it was with its sub-folders.
    bool isContainInNotiLiveFolder(const client::LiveFolderPtr& folder) const;

    /// The asset that the next search result should show, after a click on a notice; empty when there is none.
    const QString& notiAssetID() const { return m_notiAssetID; }
    void setNotiAssetID(const QString& assetID) { m_notiAssetID = assetID; }
    void flushAssetID() { m_notiAssetID.clear(); }

private:
    DXNotificationService();

    QVariant entryOf(const client::LiveFolderPtr& folder) const;
    void setEntry(const client::LiveFolderPtr& folder, const QVariant& entry);
    void poll();
    void check(const client::LiveFolderPtr& folder);
    void announce(const client::LiveFolderPtr& folder, const client::AssetPtr& newest, qint64 count);

    Settings m_choices;
    Timer m_timer;
    QString m_notiAssetID;
    QHash<QString, qint64> m_newestSeen; ///< By live folder ID: the import date up to which the user has been told.
    QSet<QString> m_checking;
};

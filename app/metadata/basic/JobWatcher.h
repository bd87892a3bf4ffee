#pragma once

#include "app/metadata/basic/MediaStatus.h"
#include "catalog-client/DXWorkflowItem.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"

#include <QObject>

/// Follows the jobs and the preview movie of one asset: it asks every 0.8 s while a job is unfinished, and once more
/// after that. Replies about an earlier asset are dropped. The asset's record is read again when it is chosen, when
/// its jobs end, as a job may have tagged or labelled it, and every 2 s besides, as other users may change it; a change
/// reaches every view of the page. Main thread.
class JobWatcher : public QObject {
    Q_OBJECT

public:
    struct Report {
        QList<client::DXWorkflowItem> jobs;
        PreviewFacts preview;
        QString previewPath;
        /// The catalog's record of the asset, when it was asked for.
        std::optional<QVariantMap> record;
    };

    using QObject::QObject;

    /// Null for none. The same asset is asked about again.
    void setAsset(const client::AssetPtr& asset);
    const client::AssetPtr& asset() const { return m_asset; }

    /// Asks again now, and goes on watching.
    void refresh();

signals:
    void assetChanged();
    /// New jobs were asked for, such as a preview, or a failed job again: the list is read afresh.
    void refreshed();
    void reported(const JobWatcher::Report& report);

private:
    void poll(bool mustAskAgain, bool withRecord = false);
    void takeRecord(const QVariantMap& record, const QVariantMap& before);

    client::AssetPtr m_asset;
    int m_pollCount = 0;
    bool m_wasBusy = false;
    bool m_isRecordWanted = false;
    Timer m_timer;
    dispatch::Queue m_polls;
};

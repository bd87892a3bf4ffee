#pragma once

#include "app/Utils/Notifications.h"
#include "app/metadata/basic/MediaStatus.h"

#include <QWidget>

class DXSlateLabel;
class QAbstractButton;
class StatusRow;

/// Says where the selection's master files are, and reveals or relinks them.
class MasterStatusView : public QWidget {
    Q_OBJECT

public:
    MasterStatusView();

    /// Looks at the disk in the background. Only the latest call is answered.
    void setItems(const ThumbnailItemList& items);

signals:
    /// The one asset's modification date may have been brought up to date.
    void recordMended();

private:
    void updateOriginalPathInfo();
    void showStatus(const MasterStatus& status);
    void relinkToolAction();
    void relinkAction(const ThumbnailItemPtr& item, const QString& startFolder);

    ThumbnailItemList m_items;
    StatusRow* m_row;
    DXSlateLabel* m_location;
    QAbstractButton* m_revealButton;
    QAbstractButton* m_relinkButton;
    int m_lookCount = 0;
    dispatch::Queue m_looks;
};

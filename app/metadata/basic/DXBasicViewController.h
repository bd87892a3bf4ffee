#pragma once

#include "app/Utils/Notifications.h"

#include <QStackedWidget>

class AssetSummaryView;
class DXSlateLabel;
class Form;
class JobListView;
class JobWatcher;
class MasterStatusView;

/// The inspector's information page. It follows the selection by itself, and never waits for the disk or the catalog.
class DXBasicViewController : public QStackedWidget {
    Q_OBJECT

public:
    DXBasicViewController();

private:
    QWidget* makeDetails();
    Form* makeFacts();
    void setupNotifications();
    void setItems(const ThumbnailItemList& items);
    void reloadBasicInfo() { setItems(m_items); }
    void displayFacts();

    ThumbnailItemList m_items;
    JobWatcher* m_jobWatcher;
    AssetSummaryView* m_summary;
    MasterStatusView* m_master;
    JobListView* m_jobList;
    QList<DXSlateLabel*> m_factLabels;
};

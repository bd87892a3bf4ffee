#pragma once

#include "catalog-client/core/DXSession.h"
#include "platform/Clock.h"

#include <QWidget>

class DXSlateLabel;
class QStandardItemModel;

/// Lists who is logged in to this computer's libraries, and keeps the list fresh for as long as it is shown.
class DXSessionPopup : public QWidget {
    Q_OBJECT

public:
    /// Shows the popover above the anchor, or closes it when it is showing.
    static void showSessionPopup(QWidget* anchor);
    static bool isShowSessionPopup();

private:
    DXSessionPopup();
    void loadCurrentSessionItems();
    void showSessions(const QList<client::DXSession>& sessions);

    QStandardItemModel* m_model;
    DXSlateLabel* m_count;
    Timer m_refresh;
    bool m_isLoading = false;
};

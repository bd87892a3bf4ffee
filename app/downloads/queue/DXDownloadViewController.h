#pragma once

#include "app/downloads/queue/TransferListView.h"
#include "platform/Clock.h"

/// The download queue, newest first, with what can be done to each download.
class DXDownloadViewController : public TransferListView {
public:
    explicit DXDownloadViewController(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void reloadDownloadItems();
    void downloadAction(const TransferRow& row);
    void fillMenu(const TransferRow& row, QMenu* menu);

    Timer m_tick;
};

#pragma once

#include "app/downloads/queue/TransferListView.h"

namespace extension {

class DXCopyManager;

/// The copies into live folders, newest first. It must not outlive the queue.
class DXCopyListViewController : public TransferListView {
public:
    explicit DXCopyListViewController(DXCopyManager& queue, QWidget* parent = nullptr);

private:
    void reloadCopytems();
    void copyAction(const TransferRow& row);

    DXCopyManager& m_queue;
};

} // namespace extension

#pragma once

#include "platform/Clock.h"

#include <QObject>

class DXComponentCellView;
class DXSlatePopover;
class QWidget;

/// The popover that shows what the background workers are doing: the running job of each of four kinds.
class DXWorkflowPopup : public QObject {
    Q_OBJECT
public:
    explicit DXWorkflowPopup(QObject* parent = nullptr);

    bool isShowWorkflowPopup() const;

    /// Opens it at the button, or closes it when it is open.
    void showWorkflowPopup(QWidget* button);

private:
    void loadCurrentWorkflowItems();

    DXSlatePopover* m_popover;
    QList<DXComponentCellView*> m_cells;
    Timer m_workflowTimer;
    bool m_isLoading = false;
};

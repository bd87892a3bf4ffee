#pragma once

#include "app/browser/search/DXAssetViewController.h"
#include "app/browser/search/DXDragDropView.h"

class EmptyStateView;
class QPushButton;

/// Stands in for the result views while there is nothing to list. It offers the next step, and imports dropped files.
class DXNoItemsViewController : public DXDragDropView {
    Q_OBJECT
public:
    explicit DXNoItemsViewController(QWidget* parent = nullptr);

    NoItemsType noItemsType() const { return m_type; }
    void setNoItemsType(NoItemsType type);

private:
    void noItemsAction();

    EmptyStateView* m_state;
    QPushButton* m_button;
    NoItemsType m_type = NoItemsType::NoLibrary;
};

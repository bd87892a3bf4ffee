#pragma once

#include "catalog-client/core/Models.h"

#include <QWidget>
#include <functional>

class DXSlateOutlineView;
class QPushButton;
class QStandardItem;

/// Picks a project or group from the whole tree of the open library.
class DXSelectProjectPopup : public QWidget {
    Q_OBJECT

public:
    /// Gets the choice once the popover has closed. After Cancel that is the preselection, which may be null.
    using Chosen = std::function<void(const client::ProjectPtr&)>;

    /// Shows the popover at `view`. Without an open library nothing happens, and `completion` is never called; nor is
    /// it once `view` is gone.
    static void popOverWithRelativeView(QWidget* view, const client::ProjectPtr& selectProject, Chosen completion);

signals:
    void finished();

private:
    DXSelectProjectPopup(const QList<client::ProjectPtr>& projects, const client::ProjectPtr& preselected);
    void addRows(QStandardItem& parent, const QList<client::ProjectPtr>& nodes);
    void okAction();

    DXSlateOutlineView* m_tree;
    QPushButton* m_selectButton;
    QHash<const QStandardItem*, client::ProjectPtr> m_nodes;
    client::ProjectPtr m_selectedProject;
};

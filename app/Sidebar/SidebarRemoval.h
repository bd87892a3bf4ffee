#pragma once

#include "app/Sidebar/model/SidebarNode.h"

#include <QObject>

/// Deletes a node: it asks, counts the node's assets, has a sheet take them out, and only then removes the node.
/// Whatever fails on the way leaves the node in place.
class SidebarRemoval : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    /// Whether nodes like this one can be deleted from the open library.
    static bool canRemove(const SidebarNode& node);

    void deleteAction(const SidebarNode& node);

signals:
    /// The node has left its tree; its row is still there.
    void removed(const SidebarNode& node);

    /// The sheet was cancelled or failed: the node stays, but some of its assets may have left.
    void interrupted(const SidebarNode& node);

private:
    void ask(const SidebarNode& node, const QString& questionKey, std::function<void()> confirmed);
    void countItems(const SidebarNode& node, std::function<void(bool hasItems)> counted);
    void proceed(const SidebarNode& node, bool hasItems);
    void askToKeepLinkedItems(const SidebarNode& node);
    void removeAllItems(const SidebarNode& node, bool wantKeepLinkedItem);
    void remove(const SidebarNode& node);
    void finish(const SidebarNode& node, const Result<>& outcome);
};

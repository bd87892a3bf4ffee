#pragma once

#include "app/Sidebar/model/SidebarNode.h"
#include "app/Utils/Commands.h"

#include <QObject>

class DXSidebarOutlineView;
class SidebarRemoval;

/// What can be done to the selected node, from its menu, the main menu and the keyboard.
class SidebarCommands : public QObject {
    Q_OBJECT

public:
    enum class Action { Open, GetInfo, Reveal, Edit, Rename, Delete };

    SidebarCommands(DXSidebarOutlineView& outline, SidebarRemoval& removal);

    /// With a title that names the node.
    CommandState state(Action action) const;

    /// Does nothing while the action is disabled.
    void run(Action action);

    /// Looks in the background whether the node's folder or bundle is still on disk, which `state` depends on.
    void checkPath();

signals:
    void pathChecked();

private:
    bool isAllowed(Action action, const SidebarNode& node) const;
    bool shouldKeyPress(const QKeyEvent& event);

    void openAction(const SidebarNode& node);
    void getInfoAction(const SidebarNode& node);
    void revealInFinderAction(const SidebarNode& node);
    void renameAction(const SidebarNode& node);
    void commitName(const SidebarNode& node, const QString& name);
    void whenOnDisk(const SidebarNode& node, std::function<void(const QString& path)> use);

    DXSidebarOutlineView& m_outline;
    SidebarRemoval& m_removal;
    QString m_missingPath;
};

/*
 * Two entry points each clear the QMenu they are given and refill it from the present state. Items
 * come in two kinds: application-wide commands found by CommandId, whose enabled state is read
 * once, and actions on the row, run through SidebarCommands and still adjustable after the menu is
 * built. For a row, a short-lived builder picks the items by the kind of node, and a path check is
 * started afterwards.
 */
#include "app/Sidebar/SidebarMenus.h"

#include "app/Sidebar/SidebarCommands.h"
#include "app/Sidebar/SidebarRemoval.h"
#include "app/Utils/DXAppData.h"
#include "catalog-client/core/DXLibrary.h"
#include "controls/Look.h"
#include "platform/Texts.h"

using namespace client;
using Action = SidebarCommands::Action;

namespace sidebar {
namespace {

bool isLocal()
{
    return DXAppData::sharedData().isLocalLibrary();
}

// Qt takes a single ampersand in an item's text as a mnemonic mark, so each one is doubled: "R&D"
// becomes "R&&D" and is shown as "R&D".
QString escaped(QString title)
{
    return title.replace('&', "&&");
}

// An empty title falls back to the command's own. The enabled state is a snapshot, so a menu must
// be refilled to show a change.
void addCommand(QMenu& menu, CommandId id, const QString& title = {}, const QString& iconName = {})
{
    if (!commands::isBound(id))
        return;
    QAction* item = menu.addAction(escaped(title.isEmpty() ? commands::title(id) : title), [id] { commands::run(id); });
    item->setEnabled(commands::state(id).enabled);
    if (!iconName.isEmpty())
        item->setIcon(look::icon(iconName));
}

/// Builds the menu of one node.
class ContextMenu {
public:
    // All three are borrowed references, so the builder must not outlive the call that made it.
    ContextMenu(QMenu& menu, const SidebarNode& node, SidebarCommands& actions)
        : m_menu(menu), m_node(node), m_actions(actions)
    {}

    void fill()
    {
        // The first match wins. A multicam in a library that isn't local matches no branch, and
        // canRemove refuses it too, so its menu stays empty.
        if (m_node.is<DXProject>())
            contextMenuForProject();
        else if (m_node.is<DXLiveFolder>())
            contextMenuForLiveFolder();
        else if (m_node.is<DXFCPXLibrary, DXFCPXEvent>() || (m_node.is<DXFCPXMulticam>() && isLocal()))
            contextMenuForFCPXItem();
        else if (m_node.is<DXSmartMediaBox>())
            contextMenuForSmartMediaBox();
        else if (m_node.isEvent(EventType::Trash) && isLocal())
            addCommand(m_menu, CommandId::EmptyTrash);

        if (SidebarRemoval::canRemove(m_node))
            add(Action::Delete);
    }

private:
    void contextMenuForProject()
    {
        addCommand(m_menu, CommandId::NewProject);
        addCommand(m_menu, CommandId::NewGroup);
        m_menu.addSeparator();
        add(Action::GetInfo, commands::title(CommandId::GetInfo));
        m_menu.addSeparator();
        addCommand(m_menu, CommandId::ImportFiles);
        m_menu.addSeparator();
        add(Action::Rename);
    }

    void contextMenuForLiveFolder()
    {
        if (isLocal())
            addCommand(m_menu, CommandId::NewLiveFolder);
        addCommand(m_menu, CommandId::ManualScan,
                   LocalizedString(isLocal() ? "livefolder.menuitem.title.rescan.local"
                                             : "livefolder.menuitem.title.rescan.remote"));
        addInfoAndReveal();
    }

    void contextMenuForFCPXItem()
    {
        if (m_node.is<DXFCPXLibrary>())
            add(Action::Open, commands::title(CommandId::Open));
        addInfoAndReveal();
    }

    void contextMenuForSmartMediaBox()
    {
        addCommand(m_menu, CommandId::ImportMediaBox, LocalizedString("sidebar.menu.import.mediabox"));
        addCommand(m_menu, CommandId::ExportMediaBox, LocalizedString("sidebar.menu.export.mediabox"));
        m_menu.addSeparator();
        add(Action::Edit);
        add(Action::Rename);
    }

    void addInfoAndReveal()
    {
        m_menu.addSeparator();
        add(Action::GetInfo, commands::title(CommandId::GetInfo));
        add(Action::Reveal);
        // Sets Delete apart when fill() adds it. QMenu by default hides a separator with nothing
        // after it.
        m_menu.addSeparator();
    }

    void add(Action action, const QString& title = {})
    {
        // The lambdas copy this pointer instead of capturing the builder, which is gone by the
        // time an item is clicked.
        SidebarCommands* actions = &m_actions;
        const CommandState state = actions->state(action);
        QAction* item =
            m_menu.addAction(escaped(title.isEmpty() ? state.title : title), actions, [=] { actions->run(action); });
        item->setEnabled(state.enabled);
        // The item is the connection's context, so clearing the menu, which deletes its items,
        // also ends the connection.
        QObject::connect(actions, &SidebarCommands::pathChecked, item,
                         [=] { item->setEnabled(actions->state(action).enabled); });
    }

    QMenu& m_menu;
    const SidebarNode& m_node;
    SidebarCommands& m_actions;
};

} // namespace

void fillNewMenu(QMenu& menu)
{
    menu.clear();
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    if (!library)
        return;
    addCommand(menu, CommandId::NewProject, {}, "briefcase");
    addCommand(menu, CommandId::NewGroup, {}, "folder2");
    if (isLocal())
        addCommand(menu, CommandId::NewLiveFolder, {}, "folder-symlink");
    addCommand(menu, CommandId::NewSmartMediaBox, {}, "funnel");
    menu.addSeparator();
    // The library's name is put into the title first and escaped in addCommand, so an ampersand in
    // the name is still shown.
    addCommand(menu, CommandId::ImportFiles,
               LocalizedString(isLocal() ? "sidebar.menu.import.local.files" : "sidebar.menu.import.remote.files",
                               library->name()),
               isLocal() ? "box-arrow-in-down" : "cloud-upload");
}

void fillContextMenu(QMenu& menu, const SidebarNode& node, SidebarCommands& actions)
{
    menu.clear();
    ContextMenu(menu, node, actions).fill();
    // Must come after fill(), because the items connect to pathChecked there; a signal sent
    // earlier would find no item listening.
    actions.checkPath();
}

} // namespace sidebar

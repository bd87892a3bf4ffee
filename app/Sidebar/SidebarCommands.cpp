/*
 * Decides which actions the selected sidebar node allows, and carries them out. Menu commands,
 * double clicks, the delete request, the Return key and the info notification all end in `run`,
 * which asks `state` first, so they share one set of conditions. Whether the node's path exists is
 * looked up in the background after each change of selection and remembered for `state`. Opening
 * and revealing check the path once more before they act, and a new name typed in the outline
 * comes back through `commitName`.
 */
#include "app/Sidebar/SidebarCommands.h"

#include "app/Sidebar/SidebarRemoval.h"
#include "app/Sidebar/model/DXSmartMediaBoxManager.h"
#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Sidebar/model/SidebarSelection.h"
#include "app/Sidebar/outline/DXSidebarOutlineView.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/Utils/DXFinderMenu.h"
#include "app/Utils/TextUtilities.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXProject.h"
#include "controls/Sheet.h"
#include "platform/Files.h"
#include "platform/Texts.h"
#include "platform/desktop/Desktop.h"

using namespace client;
using Action = SidebarCommands::Action;

namespace {

const SidebarNode& selectedItem()
{
    return SidebarSelection::current().selectedItem();
}

// Info needs a handler for that kind of node. `getInfoAction` calls the handlers without asking
// again, so the two must cover the same kinds.
bool hasInfo(const SidebarNode& node)
{
    return (node.is<DXProject>() && sidebar::showProjectInfo.isProvided()) ||
           (node.is<DXLiveFolder>() && sidebar::showLiveFolderInfo.isProvided()) ||
           (node.is<DXFCPXLibrary>() && sidebar::showFCPXLibraryInfo.isProvided()) ||
           (node.is<DXFCPXEvent>() && sidebar::showFCPXEventInfo.isProvided());
}

/// Empty for the command's standard title.
QString titleOf(Action action, const SidebarNode& node)
{
    if (action == Action::Reveal) {
        // Without a path there is nothing to reveal and the command is disabled, so it shows the
        // general title instead of a node's name.
        if (node.path().isEmpty())
            return LocalizedString("search.action.revealinfinder");
        return LocalizedString(node.is<DXFCPXEvent>() ? "import.menu.revealInFinder.fcpxevent"
                                                      : "import.menu.revealInFinder",
                               node.name());
    }
    // With no selection, or on one of these kinds of row, the standard title stays.
    if (!node || node.is<DXSidebarItem, DXEventItem, SidebarDevice>())
        return {};
    switch (action) {
    case Action::Edit:
        return LocalizedString("sidebar.action.edit", node.name());
    case Action::Rename:
        return LocalizedString("sidebar.action.rename", node.name());
    case Action::Delete:
        return LocalizedString("sidebar.action.delete", node.name());
    default:
        return {};
    }
}

/// Says so when it may not.
bool mayRename(const SidebarNode& node)
{
    // Smart media boxes can be renamed even in a library that is not editable, so the permission
    // is asked for projects alone.
    if (node.is<DXSmartMediaBox>() || DXAppData::sharedData().isEditableLibrary())
        return true;
    DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("meta.projectgroup.permission.deny"));
    return false;
}

} // namespace

// The outline is the QObject parent and deletes this object with it. The removal object is held by
// reference and must live as long.
SidebarCommands::SidebarCommands(DXSidebarOutlineView& outline, SidebarRemoval& removal)
    : QObject(&outline), m_outline(outline), m_removal(removal)
{
    // Edit is not bound here: in this class it is reached by the double click below, and other
    // callers can pass it to `run`.
    const std::pair<CommandId, Action> inMainMenu[] = {{CommandId::Open, Action::Open},
                                                       {CommandId::GetInfo, Action::GetInfo},
                                                       {CommandId::Reveal, Action::Reveal},
                                                       {CommandId::Rename, Action::Rename},
                                                       {CommandId::Delete, Action::Delete}};
    for (const auto& [id, action] : inMainMenu)
        commands::bindInFocus(id, &outline, std::bind_front(&SidebarCommands::run, this, action),
                              std::bind_front(&SidebarCommands::state, this, action));

    outline.shouldKeyPress = [this](QKeyEvent* event) { return shouldKeyPress(*event); };
    connect(&outline, &DXSlateOutlineView::deleteRequested, this, [this] { run(Action::Delete); });
    connect(&outline, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // The click must be on the selected row, because `run` acts on the selection and not on
        // the index. For nodes other than smart media boxes Edit is disabled, so nothing happens.
        if (m_outline.tree().nodeAt(index) == selectedItem())
            run(Action::Edit);
    });
    // On a later turn, so that the editor has closed before an alert takes the focus from it.
    connect(&outline.tree(), &SidebarModel::nameEdited, this, [this](const SidebarNode& node, const QString& name) {
        dispatch::onMain(this, [this, node, name] { commitName(node, name); });
    });
    SidebarSelection::current().changed.observe(this, [this] { checkPath(); });
    // Runs on a later turn, after the code that posted the notification has finished.
    NOTI_SIDEBAR_GET_INFO_ACTION.observe(this, [this] { dispatch::onMain(this, [this] { run(Action::GetInfo); }); });
}

CommandState SidebarCommands::state(Action action) const
{
    // Nothing is enabled during the first run, under an open sheet, while the outline is disabled
    // or a name is being edited, or when the selected node has no row to act on.
    const bool isReady = !preferences::isFirstExecution() && !Sheet::isAttachedTo(m_outline.window()) &&
                         m_outline.isEnabled() && !m_outline.isRenaming() && m_outline.hasRow(selectedItem());
    return CommandState(isReady && isAllowed(action, selectedItem())).titled(titleOf(action, selectedItem()));
}

bool SidebarCommands::isAllowed(Action action, const SidebarNode& node) const
{
    // A path counts as on disk until a check has found it missing. So right after a selection
    // Reveal may be enabled for a moment, then go off when `pathChecked` is emitted.
    const bool isOnDisk = !node.path().isEmpty() && node.path() != m_missingPath;
    switch (action) {
    case Action::Open:
        return node.is<DXFCPXLibrary>() && isOnDisk;
    case Action::GetInfo:
        return hasInfo(node);
    case Action::Reveal:
        return isOnDisk;
    case Action::Edit:
        return node.is<DXSmartMediaBox>();
    case Action::Rename:
        return node.is<DXProject, DXSmartMediaBox>();
    case Action::Delete:
        return SidebarRemoval::canRemove(node);
    }
    return false;
}

void SidebarCommands::run(Action action)
{
    // Key presses, double clicks and the notification do not pass through a menu that could be
    // greyed out, so the state is checked here for all of them.
    if (!state(action).enabled)
        return;
    // A copy, since `selectedItem` returns a reference and the selection may change while the
    // action runs.
    const SidebarNode node = selectedItem();
    switch (action) {
    case Action::Open:
        return openAction(node);
    case Action::GetInfo:
        return getInfoAction(node);
    case Action::Reveal:
        return revealInFinderAction(node);
    case Action::Edit:
        return DXCorvixAction::modifySmartMediaBoxAction(node.as<DXSmartMediaBox>());
    case Action::Rename:
        return renameAction(node);
    case Action::Delete:
        return m_removal.deleteAction(node);
    }
}

bool SidebarCommands::shouldKeyPress(const QKeyEvent& event)
{
    // Returning true lets the outline handle the key itself. Return and Enter are kept from it in
    // every case, even when they start no renaming.
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
        return true;
    // The permission is tested here as well, so that Return in a library that is not editable does
    // nothing, where the menu command would show an alert.
    if (selectedItem().is<DXProject>() && DXAppData::sharedData().isEditableLibrary())
        run(Action::Rename);
    return false;
}

void SidebarCommands::checkPath()
{
    const QString path = selectedItem().path();
    if (path.isEmpty())
        return;
    // The file system is asked off the main thread, as a path on a slow or absent volume could
    // block the interface.
    dispatch::run(
        this, [path] { return files::exists(path); },
        [this, path](bool exists) {
            // The selection may have moved on. If A is selected and then B before the answer for A
            // arrives, that answer is dropped and B's own check decides.
            if (path != selectedItem().path())
                return;
            // One path is enough to remember, because `isAllowed` compares it with the path of the
            // node it is asked about.
            m_missingPath = exists ? QString() : path;
            emit pathChecked();
        });
}

void SidebarCommands::whenOnDisk(const SidebarNode& node, std::function<void(const QString&)> use)
{
    // An event that is not found is reported under the name of its library.
    const auto event = node.as<DXFCPXEvent>();
    const QString notFound =
        LocalizedString(node.is<DXLiveFolder>() ? "livefolder.folder.reveal.not.found" : "fcpxlibrary.reveal.not.found",
                        (event ? SidebarNode(event->fcpxLibrary()) : node).name());
    const QString path = node.path();
    // Checks again instead of relying on `m_missingPath`, since the folder may have been moved or
    // a volume ejected after the selection was made.
    dispatch::run(
        this, [path] { return files::exists(path); },
        [path, notFound, use](bool exists) { exists ? use(path) : DXAlertBox::showOKAlertBoxWithMessage(notFound); });
}

void SidebarCommands::openAction(const SidebarNode& node)
{
    whenOnDisk(node, [node](const QString& path) {
        desktop::open(path, DXAlertBox::errorReporter(LocalizedString("sidebar.message.cant.open", node.name())));
    });
}

void SidebarCommands::revealInFinderAction(const SidebarNode& node)
{
    whenOnDisk(node, [node](const QString& path) { DXFinderMenu::reveal(path, node.name()); });
}

void SidebarCommands::getInfoAction(const SidebarNode& node)
{
    // Scrolling comes first, so that the rectangle taken below is that of a row in view, where the
    // info can be anchored.
    m_outline.scrollTo(m_outline.tree().indexOf(node));
    QWidget* view = m_outline.viewport();
    const QRect row = m_outline.rectOfRow(node);
    if (const auto project = node.as<DXProject>())
        sidebar::showProjectInfo(project, view, row);
    else if (const auto folder = node.as<DXLiveFolder>())
        sidebar::showLiveFolderInfo(folder, view, row);
    else if (const auto library = node.as<DXFCPXLibrary>())
        sidebar::showFCPXLibraryInfo(library, view, row);
    else
        sidebar::showFCPXEventInfo(node.as<DXFCPXEvent>(), view, row);
}

void SidebarCommands::renameAction(const SidebarNode& node)
{
    // Asked before the editor opens, so that nobody types a name that would then be turned down.
    if (mayRename(node))
        m_outline.beginRenaming(node);
}

void SidebarCommands::commitName(const SidebarNode& node, const QString& name)
{
    // An unchanged or blank name ends the edit silently. The permission is asked again because the
    // library's state can change while the editor is open.
    if (name == node.name() || isBlank(name) || !mayRename(node))
        return;
    const auto renamed = [node](const Result<>& outcome) {
        if (outcome)
            sidebar::sidebarUpdate();
        else
            DXAlertBox::showError(LocalizedString("sidebar.message.cant.rename", node.name()), outcome.error());
    };
    // The manager answers at once, so its result goes straight into `renamed`. A project's rename
    // takes the same function as its completion.
    if (const auto box = node.as<DXSmartMediaBox>())
        renamed(DXSmartMediaBoxManager::sharedManager().modifySmartMediaBox(box, name, box->criteriaDictionary));
    else
        node.as<DXProject>()->rename(name, this, renamed);
}

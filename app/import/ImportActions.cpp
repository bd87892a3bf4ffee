/*
 * Takes files that the user picks, drops on the window or hands over through a hook, and opens the
 * sheet that imports or relinks them. Both actions pass through unlessVolume, which turns whole
 * volumes away and calls back later with the rest. The state of the library is therefore tested in
 * that callback, just before the sheet opens. The constructor also provides the hook that asks for
 * a server to be mounted.
 */
#include "app/import/ImportActions.h"

#include "app/Sidebar/model/SidebarSelection.h"
#include "app/Utils/Commands.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/browser/search/ContentActions.h"
#include "app/import/ImportReport.h"
#include "app/import/sheets/DXImportOptionPanel.h"
#include "app/import/sheets/DXImportRelinkPanel.h"
#include "app/import/sheets/DXMountServerPanel.h"
#include "catalog-client/core/DXLibrary.h"
#include "controls/DXSlateDragDropButton.h"
#include "platform/Texts.h"

using client::ProjectPtr;

namespace {

DXAppData& appData()
{
    return DXAppData::sharedData();
}

// Serves as the condition of the relink command and is asked again in relinkActionWithURLs, since
// the hook doesn't go through the command and the library may change during the volume check.
bool canRelink()
{
    return appData().isConnected() && appData().isLocalLibrary();
}

} // namespace

ImportActions::ImportActions(QWidget& window) : QObject(&window), m_window(window)
{
    const auto import = std::bind_front(&ImportActions::importOptionActionWithURLs, this);
    // Leaves out the project, which relinking doesn't use, so that choose can take either action.
    const auto relink = [this](const QStringList& paths, const ProjectPtr&) { relinkActionWithURLs(paths); };
    DXCorvixAction::importOptionActionWithURLs.provide(this, import);
    DXCorvixAction::relinkActionWithURLs.provide(this, relink);
    DXCorvixAction::connectToServerAction.provide(this, [this](const QString& address, std::function<void()> asked) {
        (new DXMountServerPanel(address))->begin(&m_window, [asked = std::move(asked)](int code) {
            if (code == Sheet::Accepted)
                asked();
        });
    });
    commands::bind(
        CommandId::ImportFiles, this, [this, import] { choose(import); },
        [] { return appData().isConnected() && appData().isCreatableLibrary(); });
    commands::bind(
        CommandId::RelinkFiles, this, [this, relink] { choose(relink); }, canRelink);

    // The drag events go to the window, so this object sees them through an event filter.
    window.setAcceptDrops(true);
    window.installEventFilter(this);
}

bool ImportActions::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::Drop)
        return false;
    // The cast holds for both events, because Qt derives QDragEnterEvent from QDropEvent.
    auto& drop = static_cast<QDropEvent&>(*event);
    const QStringList paths = localPaths(drop.mimeData());
    // A drag that began in this application has a source object and is left to the window's own
    // handling, as is one without local files.
    if (paths.isEmpty() || drop.source() || !appData().isConnected())
        return false;
    // Never a move: the other program would then delete the originals.
    drop.setDropAction(Qt::CopyAction);
    // Plain accept keeps the copy action set above; acceptProposedAction would put the other
    // program's proposal back.
    drop.accept();
    if (event->type() == QEvent::Drop)
        importOptionActionWithURLs(paths, nullptr);
    return true;
}

void ImportActions::choose(const std::function<void(const QStringList&, const ProjectPtr&)>& action)
{
    chooseFiles({.kind = FileRequest::Kind::FilesAndFolders,
                 .title = LocalizedString("import.openpanel.select"),
                 .prompt = LocalizedString("import.button.select")},
                this, [action](const QStringList& paths) { action(paths, nullptr); });
}

void ImportActions::unlessVolume(const QStringList& paths, std::function<void()> proceed)
{
    // The answer comes by callback, so what proceed needs later has to be captured by value.
    dispatch::run(this, std::bind_front(DXFileManager::containsVolumePathInURLs, paths),
                  [proceed = std::move(proceed)](bool isVolume) {
                      if (isVolume)
                          DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("import.cant.import.volume"));
                      else
                          proceed();
                  });
}

void ImportActions::importOptionActionWithURLs(const QStringList& paths, const ProjectPtr& project)
{
    if (paths.isEmpty())
        return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("import.message.filelist.error"));
    unlessVolume(paths, [this, paths, project] {
        const client::LibraryPtr library = appData().currentLibrary();
        if (!library)
            return;
        if (!appData().isCreatableLibrary())
            return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("meta.upload.permission.deny"));
        // A remote library needs at least one project to import into, while a local one may have
        // none.
        if (!library->isLocal() && library->projects().isEmpty())
            return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("import.remote.no.project"));

        // A project passed by the caller wins over the sidebar's selection. Drops and the file
        // chooser pass null and so use the selection.
        const ProjectPtr selected = SidebarSelection::current().selectedItem().as<client::DXProject>();
        auto* sheet = new DXImportOptionPanel(paths, library, project ? project : selected);
        sheet->begin(&m_window, [sheet](int code) {
            if (code == Sheet::Accepted)
                reportImport(sheet->outcome());
        });
    });
}

void ImportActions::relinkActionWithURLs(const QStringList& paths)
{
    unlessVolume(paths, [this, paths] {
        if (!canRelink())
            return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("relink.message.local.only"));
        (new DXImportRelinkPanel(paths, appData().currentLibrary()))->begin(&m_window, [](int) {
            // The exit code is ignored, so the content is reloaded even when the sheet was
            // cancelled.
            content::reloadAction();
        });
    });
}

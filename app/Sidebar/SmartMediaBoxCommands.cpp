/*
 * Binds the menu commands for smart media boxes to a widget and provides the action that opens the
 * editing panel. Import and export ask for a file, hand its path to the shared
 * `DXSmartMediaBoxManager` and show an alert when that reports an error. The commands are enabled
 * only while the application data is connected. The editing action and the command for a new box
 * share one function.
 */
#include "app/Sidebar/SmartMediaBoxCommands.h"

#include "app/Sidebar/DXSmartMediaBoxPanel.h"
#include "app/Sidebar/model/DXSmartMediaBoxManager.h"
#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Utils/Commands.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXCorvixAction.h"
#include "platform/Texts.h"

namespace {

const QString kExtension = QStringLiteral("smbox");

void importMediaBoxAction(QWidget* owner)
{
    const FileRequest request{.title = LocalizedString("import.openpanel.mediabox"),
                              .prompt = LocalizedString("button.select"),
                              .extensions = {kExtension},
                              .parent = owner};
    // Only a failed import raises the alert. A file whose names are all present already gives an
    // empty list, which counts as success.
    chooseFiles(request, owner, [](const QStringList& paths) {
        const auto added = DXSmartMediaBoxManager::sharedManager().importSmartMediaBoxFromPlistFile(paths.first());
        if (!added)
            DXAlertBox::showError(LocalizedString("import.mediabox.error"), added.error());
        // Also runs after a failure, when the manager's list is unchanged.
        sidebar::sidebarUpdate();
    });
}

void exportMediaBoxAction(QWidget* owner)
{
    // The proposed file name is the localized section title with the extension appended.
    const FileRequest request{.kind = FileRequest::Kind::Save,
                              .title = LocalizedString("export.mediabox.savepanel.title"),
                              .prompt = LocalizedString("export.mediabox.savepanel.save"),
                              .startPath = LocalizedString("sidebar.smartmediabox") + '.' + kExtension,
                              .extensions = {kExtension},
                              .parent = owner};
    chooseFiles(request, owner, [](const QStringList& paths) {
        const Result<> written = DXSmartMediaBoxManager::sharedManager().exportSmartMediaBoxToPlistFile(paths.first());
        if (!written)
            DXAlertBox::showError(LocalizedString("export.mediabox.error"), written.error());
    });
}

} // namespace

void bindSmartMediaBoxCommands(QWidget* owner)
{
    // The boxes are read when a library opens. Saving before that would drop the stored ones.
    const auto isConnected = [] { return DXAppData::sharedData().isConnected(); };
    const auto edit = [owner](const SmartMediaBoxPtr& box) { (new DXSmartMediaBoxPanel(box))->begin(owner); };

    DXCorvixAction::modifySmartMediaBoxAction.provide(owner, edit);
    // The null box tells the panel that there is nothing to edit yet, so it starts a new one.
    commands::bind(CommandId::NewSmartMediaBox, owner, std::bind_front(edit, nullptr), isConnected);
    commands::bind(CommandId::ImportMediaBox, owner, std::bind_front(importMediaBoxAction, owner), isConnected);
    commands::bind(CommandId::ExportMediaBox, owner, std::bind_front(exportMediaBoxAction, owner), isConnected);
}

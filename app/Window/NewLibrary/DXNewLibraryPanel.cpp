/*
 * Runs the sheet that makes a local library from a name, a description and a folder. `m_folder`
 * holds the chosen folder, and the location list is rebuilt from it and the recent folders after
 * each choice. Accepting checks the disk first, then creates the library, and closes the sheet
 * only when that has worked; a failure along the way goes through `failed`, which leaves the sheet
 * open for another try. `beginNewLibrary` opens the result.
 */
#include "app/Window/NewLibrary/DXNewLibraryPanel.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "app/Utils/TextUtilities.h"
#include "app/Window/NewLibrary/LibraryLocation.h"
#include "catalog-client/LocalLibraries.h"
#include "catalog-client/core/DXLibrary.h"
#include "controls/Form.h"
#include "controls/Look.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

using namespace client;

// The most recent folder is the starting choice; with no recent folders `value(0)` gives an empty
// string, which keeps Create disabled until one is chosen.
DXNewLibraryPanel::DXNewLibraryPanel()
    : Sheet(LocalizedString("library.new.title")), m_folder(preferences::recentLibraryPaths().value(0))
{
    setSubtitle(LocalizedString("library.new.subtitle"));
    auto* form = new Form;
    body()->addLayout(form);
    m_name = form->addField(LocalizedString("library.new.name"));
    m_description =
        form->addField(LocalizedString("library.new.description"), {}, LocalizedString("library.new.optional"));
    m_location = form->addChoice(LocalizedString("library.new.location"), {});
    m_location->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addCancelButton();
    m_okButton = addDefaultButton(LocalizedString("library.new.create"));

    connect(m_name, &QLineEdit::textChanged, this, &DXNewLibraryPanel::checkButtons);
    connect(m_location, &QComboBox::activated, this, &DXNewLibraryPanel::locationAction);
    showLocations();
    m_name->setFocus();
}

void DXNewLibraryPanel::showLocations()
{
    m_location->clear();
    const QStringList recent = preferences::recentLibraryPaths();
    m_location->addItem(LocalizedString(recent.isEmpty() ? "library.select.folder.nolocation" : "library.recently"));
    // The first row is a heading, so it is disabled and can't be picked.
    static_cast<QStandardItemModel*>(m_location->model())->item(0)->setEnabled(false);
    for (const QString& folder : recent) {
        // The row shows just the last part of the path and carries the full path as its data,
        // which `locationAction` and `findData` rely on.
        m_location->addItem(look::icon("folder"), paths::fileName(folder), folder);
        m_location->setItemData(m_location->count() - 1, folder, Qt::ToolTipRole);
    }
    m_location->insertSeparator(m_location->count());
    m_location->addItem(LocalizedString("library.select.folder"));
    // `findData` gives -1 for a folder that isn't listed, and `max` turns that into row 0, the
    // heading.
    m_location->setCurrentIndex(std::max(0, m_location->findData(m_folder)));
    m_location->setToolTip(m_folder);
    checkButtons();
}

void DXNewLibraryPanel::locationAction()
{
    const QString folder = m_location->currentData().toString();
    // Of the rows that can be picked, only the last one, for choosing another folder, has no data,
    // so an empty path means that one.
    if (folder.isEmpty())
        selectFolder();
    else
        m_folder = folder;
    // Puts the list back on `m_folder`; otherwise it would stay on the row for choosing a folder
    // if the user cancels the file dialog.
    showLocations();
}

void DXNewLibraryPanel::selectFolder()
{
    chooseFiles({.kind = FileRequest::Kind::Folder,
                 .title = LocalizedString("library.openpanel.select.folder"),
                 .prompt = LocalizedString("library.button.select"),
                 .startPath = m_folder.isEmpty() ? QDir::homePath() : m_folder,
                 .parent = this},
                this, [this](const QStringList& chosen) { useFolder(chosen.first()); });
}

void DXNewLibraryPanel::useFolder(const QString& folder)
{
    // The test for writing runs through `dispatch::run`, and its answer comes back to the second
    // function; `m_folder` stays as it was until then, and for good if the folder is refused.
    dispatch::run(
        this, [folder] { return QFileInfo(folder).isWritable(); },
        [this, folder](bool isWritable) {
            if (!isWritable)
                return DXAlertBox::showOKAlertBoxWithMessage(
                    LocalizedString("library.message.selectedlibrary.not.writable"));
            // A folder already among the recent ones keeps its place, so that merely choosing it
            // doesn't reorder the list; `accept` moves it to the front.
            if (!preferences::recentLibraryPaths().contains(folder))
                rememberLibraryLocation(folder);
            m_folder = folder;
            showLocations();
        });
}

void DXNewLibraryPanel::checkButtons()
{
    m_okButton->setEnabled(!isBusy() && !isBlank(m_name->text()) && !m_folder.isEmpty());
}

void DXNewLibraryPanel::accept()
{
    // Being busy blocks `reject` until the outcome is known; `failed` lifts it again.
    setBusy(true);
    // The folder and name are captured by value, so the check doesn't touch the sheet or its
    // fields.
    dispatch::run(
        this, [folder = m_folder, name = m_name->text()] { return problemWithNewLibrary(folder, name); },
        [this](const QString& problem) {
            if (!problem.isEmpty())
                return failed(problem);
            rememberLibraryLocation(m_folder);
            createLibraryWithPath(libraryPackagePath(m_folder, m_name->text()));
        });
}

void DXNewLibraryPanel::reject()
{
    // A library that is being made can't be called back.
    if (!isBusy())
        Sheet::reject();
}

void DXNewLibraryPanel::createLibraryWithPath(const QString& packageFolder)
{
    const LibraryPtr library = DXLibrary::libraryWithName({.name = m_name->text(),
                                                           .desc = m_description->text(),
                                                           .packageFolder = packageFolder,
                                                           .connection = {.port = preferences::servicePort()}});
    createLibrary(library, this, [this, library](const Result<>& created) {
        if (!created)
            return failed(created.error().description);
        // Set before the sheet ends, because the completion in `beginNewLibrary` reads `library()`
        // and takes null to mean that nothing was made.
        m_library = library;
        NOTI_LIBRARY_ADDED.post({library});
        Sheet::accept();
    });
}

void DXNewLibraryPanel::failed(const QString& message)
{
    // Must come before the focus is set and the message shown, so that the user returns to a sheet
    // that can be used or cancelled.
    setBusy(false);
    m_name->setFocus();
    DXAlertBox::showOKAlertBoxWithMessage(message);
}

void beginNewLibrary(std::function<void(LibraryPtr)> completion)
{
    auto* panel = new DXNewLibraryPanel;
    panel->begin(appWindow(), [panel, completion = std::move(completion)](int) {
        // The caller's completion comes before the switch, so it still finds the previous library
        // as the current one.
        if (completion)
            completion(panel->library());
        if (panel->library())
            DXAppData::sharedData().setCurrentLibrary(panel->library());
    });
}

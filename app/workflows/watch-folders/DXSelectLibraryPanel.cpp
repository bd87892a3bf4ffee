/*
 * Lets the user settle which folder is watched, which project or group it feeds and where its
 * files are kept, then hands the result to DXWatchFolderManager. The panel edits its own copy,
 * m_folder: folder choices change it as they are made, while library, project and watch type are
 * read from the controls in accept(). Paths from a file dialog are checked through dispatch::run
 * before they are taken, and accept() checks once more before save(). The two free functions for
 * choosing and confirming a folder also serve the preferences pane, which calls them before it
 * opens this sheet.
 */
#include "app/workflows/watch-folders/DXSelectLibraryPanel.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/LibraryExtensions.h"
#include "app/Utils/Preferences.h"
#include "app/workflows/ChoiceMenu.h"
#include "app/workflows/LocalLibraryChoice.h"
#include "app/workflows/watch-folders/DXWatchFolderManager.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "catalog-client/core/DXProject.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateOutlineView.h"
#include "controls/Form.h"
#include "platform/Files.h"
#include "platform/Texts.h"
#include "platform/Volumes.h"

using client::DXLibraryManager;
using client::LibraryPtr;
using client::ProjectPtr;
using ImportType = DXWatchFolder::ImportType;
using WatchType = DXWatchFolder::WatchType;

namespace {

constexpr qsizetype kMostRecentFolders = 5;
// Keeps a node's ID in its row, so that selectedProject() can find the node without relying on its
// name.
constexpr int kIDRole = Qt::UserRole;

DXWatchFolderManager& manager()
{
    return DXWatchFolderManager::sharedManager();
}

// Offers the mount points themselves, not folders on them, and leaves out fixed and read-only
// volumes.
QStringList writableExternalDevices()
{
    QStringList devices;
    for (const Volume& volume : volumes::mounted()) {
        if (volume.isRemovable && !volume.isReadOnly)
            devices << volume.mountPoint;
    }
    return devices;
}

// Newest last. With a, b, c, d, e stored, adding f leaves b, c, d, e, f. A path that is already
// there keeps its place, and devices stay out because the menu lists them in a group of their own.
void addRecentFolder(const QString& path)
{
    QStringList recent = preferences::recentWatchFolderPaths();
    if (recent.contains(path) || writableExternalDevices().contains(path))
        return;
    recent << path;
    // last() must not be asked for more items than there are, hence the minimum.
    preferences::recentWatchFolderPaths.set(recent.last(std::min(recent.size(), kMostRecentFolders)));
}

// A folder that holds nothing but names with a leading dot counts as empty, and so does one that
// can't be listed.
bool holdsVisibleItems(const QString& folder)
{
    return std::ranges::any_of(files::list(folder).valueOr({}),
                               [](const QString& name) { return !name.startsWith(u'.'); });
}

} // namespace

void chooseFolderToWatch(QWidget* parent, std::function<void(const QString&)> chosen)
{
    chooseFiles({.kind = FileRequest::Kind::Folder,
                 .title = LocalizedString("preferences.watchfolder.openpanel.title"),
                 .prompt = LocalizedString("library.button.select"),
                 .parent = parent},
                parent, [chosen = std::move(chosen)](const QStringList& paths) { chosen(paths.first()); });
}

// Returns before the answer is known, so whatever depends on it belongs in proceed. An objection
// ends the matter with an alert; visible items lead to a question first; otherwise proceed runs
// straight away. An empty replacedPath stands for a new watch folder.
void confirmFolderToWatch(const QString& path, const QString& replacedPath, const QObject* context,
                          std::function<void()> proceed)
{
    // Copies both paths, since the references may be gone by the time this runs.
    const auto inspect = [=] {
        return std::pair(manager().objectionToWatching(path, replacedPath), holdsVisibleItems(path));
    };
    dispatch::run(context, inspect, [=](const std::pair<QString, bool>& findings) {
        const auto& [objection, holdsItems] = findings;
        if (!objection.isEmpty())
            DXAlertBox::showOKAlertBoxWithMessage(objection);
        else if (holdsItems)
            DXAlertBox::confirm(LocalizedString("preferences.watchfolder.file.exist.infolder", path), context, proceed);
        else
            proceed();
    });
}

DXSelectLibraryPanel::DXSelectLibraryPanel(const DXWatchFolder& folder, const QString& replacedPath)
    : Sheet(LocalizedString(replacedPath.isEmpty() ? "preferences.watchfolder.title.create"
                                                   : "preferences.watchfolder.title.modify")),
      m_folder(folder), m_replacedPath(replacedPath),
      m_folderMenu(
          new ChoiceMenu(LocalizedString("preferences.watchfolder.folder"), LocalizedString("library.select.folder"))),
      m_folderPath(new DXSlateLabel({}, look::Font::Small, DXSlateLabel::Tone::Secondary)),
      m_sidecarsOnly(new QRadioButton(LocalizedString("preferences.watchfolder.watch.plist"))),
      m_library(new LocalLibraryChoice(DXLibraryManager::sharedManager().libraryForDBName(folder.library))),
      m_projects(new QStandardItemModel(this)), m_projectTree(new DXSlateOutlineView),
      m_storeToMenu(new ChoiceMenu(LocalizedString("preferences.watchfolder.storeto"),
                                   LocalizedString("preferences.watchfolder.storeto.other")))
{
    m_folderPath->setElideMode(Qt::ElideMiddle);
    m_library->setSizePolicy(m_folderMenu->sizePolicy());
    m_projectTree->setModel(m_projects);
    m_projectTree->setAccessibleName(LocalizedString("preferences.watchfolder.project"));
    m_projectTree->setPlaceholderText(LocalizedString("workflow.projects.none"));
    m_projectTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_projectTree->setFixedHeight(7 * look::kRowHeight);

    auto* form = new Form;
    form->addControls(m_folderMenu->accessibleName(), {m_folderMenu});
    form->addRow(QString(), m_folderPath);
    addWatchTypes(*form);
    form->addControls(m_library->accessibleName(), {m_library});
    form->addControls(m_projectTree->accessibleName(), {m_projectTree});
    form->addControls(m_storeToMenu->accessibleName(), {m_storeToMenu});
    form->addHint(LocalizedString("preferences.watchfolder.storeto.hint"));
    body()->addLayout(form);
    addCancelButton();
    addDefaultButton();
    setContentWidth(460);

    // Offers the last external folder again if it still exists. The import type stays Copy, so it
    // is listed in the menu but not selected. This has to come before showStoreTo(), which builds
    // that menu.
    if (const QString last = preferences::recentWatchFolderStoreToPath();
        m_folder.storeToPath.isEmpty() && m_folder.importType == ImportType::Copy && files::isFolder(last))
        m_folder.storeToPath = last;
    // Filled before the signals are connected, so this first filling reaches none of the handlers
    // below.
    showFolder();
    showProjects();
    showStoreTo();

    // The flag decides whether the folder joins the recent ones, which just those from the file
    // dialog do.
    connect(m_folderMenu, &ChoiceMenu::valuePicked, this, [this](const QString& path) { useFolder(path, false); });
    connect(m_folderMenu, &ChoiceMenu::chooserPicked, this,
            [this] { chooseFolderToWatch(this, [this](const QString& path) { useFolder(path, true); }); });
    connect(m_library, &LocalLibraryChoice::libraryChanged, this, &DXSelectLibraryPanel::showProjects);
    connect(m_storeToMenu, &ChoiceMenu::chooserPicked, this, &DXSelectLibraryPanel::chooseStoreToFolder);
    // The entry for the library's inside has an empty value, so an empty path means Copy.
    // storeToPath is kept, which leaves the external folder in the menu to be picked again.
    connect(m_storeToMenu, &ChoiceMenu::valuePicked, this, [this](const QString& path) {
        m_folder.importType = path.isEmpty() ? ImportType::Copy : ImportType::Reference;
        showStoreTo();
    });
}

// Just one of the two buttons is kept as a member: accept() takes an unchecked m_sidecarsOnly to
// mean all files.
void DXSelectLibraryPanel::addWatchTypes(Form& form)
{
    auto* everyFile = new QRadioButton(LocalizedString("preferences.watchfolder.watch.all"));
    form.addControls(LocalizedString("preferences.watchfolder.watch"), {everyFile, m_sidecarsOnly});
    everyFile->setAccessibleName(everyFile->text());
    (m_folder.watchType == WatchType::Sidecar ? m_sidecarsOnly : everyFile)->setChecked(true);
}

void DXSelectLibraryPanel::showFolder()
{
    const QStringList devices = writableExternalDevices();
    QStringList recent = preferences::recentWatchFolderPaths();
    // Without this a folder found in neither group would have no entry to select. It goes into the
    // local list alone, not into the preferences.
    if (!devices.contains(m_folder.path) && !recent.contains(m_folder.path))
        recent.prepend(m_folder.path);

    const auto addGroup = [this](const QString& heading, const QStringList& folders) {
        if (!folders.isEmpty())
            m_folderMenu->addHeading(heading);
        for (const QString& folder : folders)
            m_folderMenu->addFolder(folder);
    };
    // Runs again after each accepted folder, so the old entries have to go first or they would
    // pile up.
    m_folderMenu->clearValues();
    addGroup(LocalizedString("library.writabledevice"), devices);
    addGroup(LocalizedString("library.recently"), recent);
    m_folderMenu->selectValue(m_folder.path);
    m_folderPath->setText(m_folder.path);
}

// m_folder, the menu and the recent folders are updated in the callback, and so stay as they are
// if there is an objection or the user declines.
void DXSelectLibraryPanel::useFolder(const QString& path, bool remember)
{
    confirmFolderToWatch(path, m_replacedPath, this, [=, this] {
        if (remember)
            addRecentFolder(path);
        m_folder.path = path;
        showFolder();
    });
}

// Runs at the start and at each change of library. Clearing the rows drops the selection too, so
// the user has to select again unless the new tree holds the ID stored in m_folder.
void DXSelectLibraryPanel::showProjects()
{
    m_projects->setRowCount(0);
    if (const LibraryPtr library = m_library->library())
        addProjectRows(*m_projects->invisibleRootItem(), library->projects());
    m_projectTree->expandAll();
}

// Works from the top down, each row being attached to its parent before its children are added, so
// that every row has a valid index when it is to become current.
void DXSelectLibraryPanel::addProjectRows(QStandardItem& parent, const QList<ProjectPtr>& nodes)
{
    for (const ProjectPtr& node : nodes) {
        auto* row = new QStandardItem(look::icon(projectIconName(*node), look::colors().text), node->name());
        row->setToolTip(node->name());
        row->setData(node->id(), kIDRole);
        parent.appendRow(row);
        // Matches the group if there is one, else the project. With project "P1" and group "G7"
        // the row of P1 is passed over and G7 below it becomes current.
        if (node->id() == (m_folder.group.isEmpty() ? m_folder.project : m_folder.group))
            m_projectTree->setCurrentIndex(row->index());
        addProjectRows(*row, node->childGroups());
    }
}

// Null when no row is selected. It uses the library without a check, so callers must make sure
// first that there is one, as accept() does.
ProjectPtr DXSelectLibraryPanel::selectedProject() const
{
    const QModelIndex row = m_projectTree->selectionModel()->selectedRows().value(0);
    return row.isValid() ? m_library->library()->projectWithID(row.data(kIDRole).toString()) : nullptr;
}

void DXSelectLibraryPanel::showStoreTo()
{
    m_storeToMenu->clearValues();
    m_storeToMenu->addValue(look::icon("archive"), LocalizedString("preferences.watchfolder.storeto.inside.library"),
                            "");
    // Reference needs a folder to refer to, so without a path the type falls back to Copy.
    if (m_folder.storeToPath.isEmpty()) {
        m_folder.importType = ImportType::Copy;
    } else {
        m_storeToMenu->addHeading(LocalizedString("preferences.watchfolder.storeto.external.location"));
        m_storeToMenu->addFolder(m_folder.storeToPath);
    }
    // With Copy and a path of "/Volumes/A" both entries are listed and the library's is selected;
    // with Reference it is "/Volumes/A".
    m_storeToMenu->selectValue(m_folder.importType == ImportType::Reference ? m_folder.storeToPath : "");
}

void DXSelectLibraryPanel::chooseStoreToFolder()
{
    chooseFiles({.kind = FileRequest::Kind::Folder,
                 .title = LocalizedString("preferences.watchfolder.storeto.openpanel.title"),
                 .prompt = LocalizedString("preferences.watchfolder.storeto.openpanel.select"),
                 .startPath = m_folder.storeToPath,
                 .parent = this},
                this, [this](const QStringList& paths) { useStoreToFolder(paths.first()); });
}

void DXSelectLibraryPanel::useStoreToFolder(const QString& path)
{
    // Takes copies of the paths, so the check doesn't touch the panel while it runs.
    const auto check = [path, watched = m_folder.path, replaced = m_replacedPath] {
        return manager().objectionToStoringIn(path, watched, replaced);
    };
    dispatch::run(this, check, [this, path](const QString& objection) {
        if (!objection.isEmpty())
            return DXAlertBox::showOKAlertBoxWithMessage(objection);
        // Remembered once the check has passed; the constructor offers it for the next folder that
        // has none.
        preferences::recentWatchFolderStoreToPath.set(path);
        m_folder.storeToPath = path;
        m_folder.importType = ImportType::Reference;
        showStoreTo();
    });
}

// Doesn't close the sheet itself: that is left to save(), after the checks have come back without
// an objection.
void DXSelectLibraryPanel::accept()
{
    if (!m_library->library())
        return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("project.message.not.exist.library"));
    const ProjectPtr target = selectedProject();
    if (!target)
        return DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("project.message.not.exist.project"));

    m_folder.library = m_library->library()->dbName();
    // Both IDs are stored for a group: G7 in P1 gives project "P1" and group "G7". Choosing the
    // project leaves the group empty, which addProjectRows() reads back in the same way.
    m_folder.project = target->rootProject()->id();
    m_folder.group = target->isGroup() ? target->id() : QString();
    m_folder.watchType = m_sidecarsOnly->isChecked() ? WatchType::Sidecar : WatchType::Media;

    // Checks again because the disk may have changed since the folders were picked, and because
    // the watch folder may have been changed after the storage folder was checked against it.
    // Storage matters for Reference alone, and is looked at if the watch folder raises no
    // objection.
    const auto check = [folder = m_folder, replaced = m_replacedPath] {
        const QString objection = manager().objectionToWatching(folder.path, replaced);
        return objection.isEmpty() && folder.importType == ImportType::Reference
                   ? manager().objectionToStoringIn(folder.storeToPath, folder.path, replaced)
                   : objection;
    };
    setBusy(true);
    dispatch::run(this, check, [this](const QString& objection) {
        // Cleared before either outcome, so the sheet can be used again after an objection.
        setBusy(false);
        if (!objection.isEmpty())
            DXAlertBox::showOKAlertBoxWithMessage(objection);
        else if (isVisible()) // Not cancelled meanwhile.
            save();
    });
}

// A failure leaves the sheet open with its entries. Since Sheet::accept() is reached just after a
// successful save, the pane can take Accepted to mean saved.
void DXSelectLibraryPanel::save()
{
    if (const Result<> saved = manager().addWatchFolder(m_folder, m_replacedPath); !saved)
        return DXAlertBox::showError(LocalizedString("preferences.watchfolder.cant.save"), saved.error());
    Sheet::accept();
}

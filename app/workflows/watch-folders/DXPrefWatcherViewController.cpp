/*
 * Shows one two-line row for each watch folder and turns the buttons below the list into changes
 * of the shared DXWatchFolderManager. A change goes to the manager first; showFolders() then
 * rebuilds both the rows and m_folders from what the manager holds. Adding and modifying run
 * through a chain of callbacks: pick a folder, have it checked, then open a DXSelectLibraryPanel,
 * which does the saving itself. Project names may need loading first, so the rows appear at once
 * and are built again when loadTargetNames() is done.
 */
#include "app/workflows/watch-folders/DXPrefWatcherViewController.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/PreferenceControls.h"
#include "app/Utils/Preferences.h"
#include "app/workflows/ListWithButtons.h"
#include "app/workflows/LocalLibraryChoice.h"
#include "app/workflows/watch-folders/DXSelectLibraryPanel.h"
#include "app/workflows/watch-folders/DXWatchFolderManager.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateOutlineView.h"
#include "controls/Form.h"
#include "controls/TwoLineDelegate.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

using namespace client;

namespace {

// Serves both as the name of the bundled resource and as the file name suggested when saving, so
// the two have to change together.
const QString kSampleName = QStringLiteral("Watch Folder Sample.plist");

// Null when no library goes by the stored name; both callers check for that.
LibraryPtr libraryOf(const DXWatchFolder& folder)
{
    return DXLibraryManager::sharedManager().libraryForDBName(folder.library);
}

// Falls back to the library's name alone when the project or group isn't found in it, which is why
// the rows are shown again after loadTargetNames().
QString targetText(const DXWatchFolder& folder)
{
    const LibraryPtr library = libraryOf(folder);
    if (!library)
        return LocalizedString("preferences.watchfolder.library.unknown");
    // The group is the closer target and wins: with project "P1" and group "G7" this looks up G7,
    // and with an empty group P1.
    const ProjectPtr target = library->projectWithID(folder.group.isEmpty() ? folder.project : folder.group);
    return library->name() + (target ? formatText(" (%@)", DXAssetUtil::pathString(target)) : QString());
}

// The row belongs to the caller until it is appended to a model.
QStandardItem* makeRow(const DXWatchFolder& folder)
{
    // The path can be set for Copy too, because the panel keeps an external folder on offer, so
    // the import type decides and not the path.
    const QString storeTo =
        folder.importType == DXWatchFolder::ImportType::Copy
            ? LocalizedString("preferences.watchfolder.storeto.external.location.info.inside")
            : LocalizedString("preferences.watchfolder.storeto.external.location.info", folder.storeToPath);
    const QString trouble = DXWatchFolderManager::sharedManager().troubleOf(folder.path);
    auto* row = new QStandardItem(trouble.isEmpty() ? look::icon("folder-symlink")
                                                    : look::icon("exclamation-triangle", look::colors().danger),
                                  folder.path);
    row->setData(folder.watchType == DXWatchFolder::WatchType::Sidecar
                     ? "Plist"
                     : LocalizedString("preferences.watchfolder.type.allfiles"),
                 TwoLineDelegate::RemarkRole);
    // What keeps it from importing comes before where its files go.
    row->setData(trouble.isEmpty() ? targetText(folder) + "  ·  " + storeTo : trouble, TwoLineDelegate::DetailRole);
    // Trouble goes in at index 1, right below the path. The tip still tells target and storage
    // then, which the row itself leaves out.
    QStringList tip{folder.path, targetText(folder), storeTo};
    if (!trouble.isEmpty())
        tip.insert(1, trouble);
    row->setToolTip(tip.join(u'\n'));
    return row;
}

/// Alerts when there is none.
bool checkLocalLibrary()
{
    const bool exists = !DXLibraryManager::sharedManager().localLibraries().isEmpty();
    if (!exists)
        DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("preferences.watchfolder.locallibrary.not.exist"));
    return exists;
}

// The text keys are built from the seconds: 5 would need
// "preferences.watchfolder.intervalmode.5sec". A new interval therefore needs a text of its own,
// and the titles keep the order of kWatchFolderSeconds.
Form* makeIntervalForm()
{
    QStringList titles;
    for (const int seconds : preferences::kWatchFolderSeconds)
        titles << LocalizedString(formatText("preferences.watchfolder.intervalmode.%dsec", seconds));
    auto* form = new Form;
    preferences::addChoice(*form, LocalizedString("preferences.watchfolder.interval"), titles,
                           preferences::watchFolderIntervalsMode);
    form->addHint(LocalizedString("preferences.watchfolder.interval.hint"));
    return form;
}

// Reads before it writes, so a sample that can't be read leaves the file at the path untouched.
Result<> writeSample(const QString& path)
{
    const Result<QByteArray> sample = files::read(paths::join(":/samples", kSampleName));
    RETURN_IF_FAILED(sample);
    return files::write(path, *sample);
}

} // namespace

DXPrefWatcherViewController::DXPrefWatcherViewController()
    : m_model(new QStandardItemModel(this)),
      m_list(TwoLineDelegate::makeList(m_model, LocalizedString("preferences.watchfolder.title"))),
      m_buttons(
          new ListWithButtons(m_list, {LocalizedString("preferences.watchfolder.add"), [this] { addWatcherAction(); }},
                              {LocalizedString("preferences.watchfolder.remove"), [this] { deleteWatcherAction(); }},
                              {LocalizedString("preferences.watchfolder.modify"), [this] { modifyWatcherAction(); }}))
{
    m_list->setPlaceholderText(LocalizedString("preferences.watchfolder.none"));
    auto* sample = new QPushButton(LocalizedString("preferences.watchfolder.sample"));
    m_buttons->addAccessory(sample);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(look::kMargin);
    column->addWidget(DXSlateLabel::hint(LocalizedString("preferences.watchfolder.hint")));
    column->addWidget(m_buttons, 1);
    column->addLayout(makeIntervalForm());

    connect(sample, &QPushButton::clicked, this, &DXPrefWatcherViewController::exportSamplePlistAction);
    // Bound to the selection model of the present model. Giving the list another model would
    // replace it and leave the buttons without updates.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &DXPrefWatcherViewController::checkButtons);

    // A failed load is reported but doesn't stop the pane, which goes on with whatever the manager
    // holds.
    if (const Result<> loaded = DXWatchFolderManager::sharedManager().load(); !loaded)
        DXAlertBox::showError(LocalizedString("preferences.watchfolder.cant.load"), loaded.error());
    showFolders({});
    // Has to follow showFolders(), since it works on a copy of m_folders.
    loadTargetNames();
    DXWatchFolderManager::sharedManager().troublesChanged.observe(this, [this] { showFolders(selectedPaths()); });
}

// Carries the selection over by path, because row numbers may shift when folders come or go. Paths
// that are no longer watched are passed over.
void DXPrefWatcherViewController::showFolders(const QStringList& selectedPaths)
{
    m_model->setRowCount(0);
    m_folders = DXWatchFolderManager::sharedManager().watchFolders();
    for (const DXWatchFolder& folder : std::as_const(m_folders)) {
        QStandardItem* row = makeRow(folder);
        // Appending comes before selecting: a row has no valid index until it is in the model.
        m_model->appendRow(row);
        if (selectedPaths.contains(folder.path))
            m_list->selectionModel()->select(row->index(), QItemSelectionModel::Select);
    }
    // Needed even when nothing was selected before or after, as no selection signal comes then.
    checkButtons();
}

// Loads the projects of the known libraries and shows the rows again. The folders are copied into
// the task, so showFolders() can replace m_folders meanwhile.
void DXPrefWatcherViewController::loadTargetNames()
{
    const auto load = [folders = m_folders] {
        for (const DXWatchFolder& folder : folders) {
            if (const LibraryPtr library = libraryOf(folder))
                loadProjectsIfNeeded(*library);
        }
    };
    // The selection is read when loading has ended, so what the user selected in the meantime is
    // kept.
    dispatch::run(this, load, [this] { showFolders(selectedPaths()); });
}

// Uses row numbers as indexes into m_folders, so rows and folders must stay in the same order.
QStringList DXPrefWatcherViewController::selectedPaths() const
{
    QStringList paths;
    for (const int row : m_list->selectedRowNumbers())
        paths << m_folders[row].path;
    return paths;
}

// Flags follow the button order add, remove, modify. No selected row leaves just adding, one row
// allows all three, and three rows allow adding and removing.
void DXPrefWatcherViewController::checkButtons()
{
    const qsizetype count = m_list->selectedRowNumbers().size();
    m_buttons->enableButtons(true, count > 0, count == 1);
}

void DXPrefWatcherViewController::addWatcherAction()
{
    if (!checkLocalLibrary())
        return;
    chooseFolderToWatch(this, [this](const QString& path) {
        // The empty second argument says that no watched folder is being replaced.
        confirmFolderToWatch(path, {}, this, [this, path] {
            // The open library is merely a first suggestion for the sheet; without one the name
            // stays empty.
            const LibraryPtr open = DXAppData::sharedData().currentLibrary();
            setUp({.path = path, .library = open ? open->dbName() : QString()}, {});
        });
    });
}

void DXPrefWatcherViewController::modifyWatcherAction()
{
    if (!checkLocalLibrary())
        return;
    // Needs a selected row, which checkButtons() ensures by enabling the button for exactly one.
    // The copy stays valid if the rows are rebuilt during the check.
    const DXWatchFolder folder = m_folders[m_list->selectedRowNumbers().first()];
    dispatch::run(this, std::bind_front(files::isFolder, folder.path), [this, folder](bool exists) {
        if (exists)
            return setUp(folder, folder.path);
        DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("preferences.watchfolder.folder.not.exist", folder.path),
                                              this, [this, folder] { replaceMissingFolder(folder); });
    });
}

// Keeps library, target and storage and changes just the path. If "/A/In" is gone and "/B/In" is
// chosen, the sheet gets "/B/In" to edit and "/A/In" as the path it replaces.
void DXPrefWatcherViewController::replaceMissingFolder(const DXWatchFolder& folder)
{
    chooseFolderToWatch(this, [this, folder](const QString& path) {
        DXWatchFolder moved = folder;
        moved.path = path;
        confirmFolderToWatch(path, folder.path, this, [=, this] { setUp(moved, folder.path); });
    });
}

void DXPrefWatcherViewController::setUp(const DXWatchFolder& folder, const QString& replacedPath)
{
    auto* panel = new DXSelectLibraryPanel(folder, replacedPath);
    // The pane may be gone when the sheet ends, hence the QPointer. Accepted means the folder has
    // been saved already, so showing it is all that is left, under the path it has now.
    panel->begin(this, [pane = QPointer(this), panel](int code) {
        if (pane && code == Sheet::Accepted)
            pane->showFolders({panel->watchFolder().path});
    });
}

void DXPrefWatcherViewController::deleteWatcherAction()
{
    // The paths are taken before the question is asked, so a later change of selection doesn't
    // alter what is removed.
    DXAlertBox::confirm(LocalizedString("preferences.watchfolder.want.remove"), this, [this, paths = selectedPaths()] {
        if (const Result<> removed = DXWatchFolderManager::sharedManager().removeWatchFolders(paths); !removed)
            DXAlertBox::showError(LocalizedString("preferences.watchfolder.cant.save"), removed.error());
        // Runs after a failure as well; folders the manager still watches become selected again.
        showFolders(paths);
    });
}

void DXPrefWatcherViewController::exportSamplePlistAction()
{
    const FileRequest request{.kind = FileRequest::Kind::Save,
                              .title = LocalizedString("preferences.watchfolder.export.sample.plist"),
                              .startPath = kSampleName,
                              .extensions = {"plist"},
                              .parent = this};
    chooseFiles(request, this, [](const QStringList& paths) {
        // Captures nothing of the pane and names no context, so the write and its error message
        // don't depend on the pane staying open.
        dispatch::run(nullptr, std::bind_front(writeSample, paths.first()), [](const Result<>& written) {
            if (!written)
                DXAlertBox::showOKAlertBoxWithMessage(written.error().description);
        });
    });
}

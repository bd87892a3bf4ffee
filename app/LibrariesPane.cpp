/*
 * Lets the user set sharing permissions for each local library, and the folders granted to network
 * users. A tick travels from the model's itemChanged to permissionChanged, which saves it and
 * posts a notification; the pane observes that same notification and rebuilds the table in
 * showLibraries. Folder edits pass through changeFolders, which edits, saves and reads back the
 * list before showFolders displays it. Both views are refilled whole, not patched.
 */
#include "app/LibrariesPane.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/LibraryExtensions.h"
#include "app/Utils/Notifications.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateOutlineView.h"
#include "platform/Texts.h"
#include "service-links/request/DXBookmarkUtil.h"

using namespace client;

namespace {

// These positions must match the header labels in makeLibraryTable and the item order in
// showLibraries, because permissionChanged picks the flag by column.
enum Column { Name, Shared, Creatable, Editable };

QStringList grantedFolders()
{
    QStringList folders;
    for (const DXBookmark& bookmark : DXBookmarkUtil::sharedInstance().bookmarks())
        folders << bookmark.filePath;
    return folders;
}

// The state is set before the item joins a model, so building a row emits no itemChanged and
// cannot trigger a save by itself.
QStandardItem* makeTick(bool on, bool enabled)
{
    auto* item = new QStandardItem;
    item->setCheckable(true);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    item->setEnabled(enabled);
    return item;
}

} // namespace

LibrariesPane::LibrariesPane()
    : m_libraryModel(new QStandardItemModel(this)), m_folderModel(new QStandardItemModel(this))
{
    const auto heading = [](const QString& title) {
        return new DXSlateLabel(title, look::Font::Section, DXSlateLabel::Tone::Secondary);
    };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->addWidget(heading(LocalizedString("preferences.libraries.sharing")));
    column->addWidget(makeLibraryTable(), 3);
    column->addWidget(DXSlateLabel::hint(LocalizedString("preferences.libraries.sharing.hint")));
    column->addSpacing(look::kMargin);
    column->addWidget(heading(LocalizedString("preferences.libraries.folders")));
    column->addWidget(makeFolderList(), 2);
    column->addWidget(DXSlateLabel::hint(LocalizedString("preferences.libraries.folders.hint")));

    showLibraries();
    NOTI_LIBRARY_ADDED.observe(this, [this] { showLibraries(); });
    NOTI_LIBRARY_REMOVED.observe(this, [this] { showLibraries(); });
    NOTI_LIBRARY_INFO_CHANGED.observe(this, [this] { showLibraries(); });
    dispatch::run(this, grantedFolders, [this](const QStringList& folders) { showFolders(folders); });
}

QWidget* LibrariesPane::makeLibraryTable()
{
    // The labels give the model its four columns, and setSectionResizeMode below needs the Name
    // section to exist already.
    m_libraryModel->setHorizontalHeaderLabels(
        {LocalizedString("preferences.libraries.name"), LocalizedString("preferences.libraries.shared"),
         LocalizedString("preferences.libraries.creatable"), LocalizedString("preferences.libraries.editable")});
    connect(m_libraryModel, &QStandardItemModel::itemChanged, this, &LibrariesPane::permissionChanged);

    auto* table = new DXSlateTableView;
    table->setAccessibleName(LocalizedString("preferences.libraries.sharing"));
    table->setPlaceholderText(LocalizedString("preferences.libraries.none"));
    table->setModel(m_libraryModel);
    // Keeps the names from being edited; ticks still work, as a checkbox click opens no editor.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->header()->setStretchLastSection(false);
    table->header()->setSectionResizeMode(Name, QHeaderView::Stretch);
    return table;
}

QWidget* LibrariesPane::makeFolderList()
{
    auto* list = new DXSlateOutlineView;
    list->setAccessibleName(LocalizedString("preferences.libraries.folders"));
    list->setPlaceholderText(LocalizedString("preferences.libraries.folders.none"));
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setModel(m_folderModel);

    auto* add = new QPushButton(LocalizedString("preferences.libraries.folders.add"));
    connect(add, &QPushButton::clicked, this, [this] {
        chooseFiles({.kind = FileRequest::Kind::Folder,
                     .title = LocalizedString("preferences.libraries.folders.choose"),
                     .prompt = LocalizedString("preferences.libraries.folders.allow"),
                     .parent = this},
                    this, [this](const QStringList& chosen) {
                        changeFolders([chosen] {
                            return DXBookmarkUtil::sharedInstance().addBookmarkWithFilePath(chosen.first());
                        });
                    });
    });

    auto* remove = new QPushButton(LocalizedString("preferences.libraries.folders.remove"));
    const auto followSelection = [list, remove] { remove->setEnabled(list->selectionModel()->hasSelection()); };
    followSelection();
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, remove, followSelection);
    // A delete request takes the button's own path, and click() does nothing while the button is
    // disabled, so no removal starts without a selection.
    connect(list, &DXSlateOutlineView::deleteRequested, remove, &QPushButton::click);
    connect(remove, &QPushButton::clicked, this, [this, list] {
        // Read now and captured by value, since the selection may have changed by the time the
        // work runs.
        const QString folder = list->selectionModel()->selectedRows().value(0).data().toString();
        changeFolders([folder] { return DXBookmarkUtil::sharedInstance().revokeBookmarkWithFilePath(folder); });
    });

    auto* holder = new QWidget;
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins({});
    grid->addWidget(list, 0, 0, 3, 1);
    grid->addWidget(add, 0, 1);
    grid->addWidget(remove, 1, 1);
    grid->setRowStretch(2, 1);
    return holder;
}

// Refills the table from scratch. Row n must stay entry n of m_libraries, which permissionChanged
// relies on to find the library of a tick. Creatable and Editable are enabled only while the
// library is shared, so a change to Shared needs this refill to switch them on or off.
void LibrariesPane::showLibraries()
{
    m_libraries = DXLibraryManager::sharedManager().localLibraries();
    m_libraryModel->setRowCount(0);
    for (const LibraryPtr& library : std::as_const(m_libraries)) {
        const LibraryPermissions may = library->permissions();
        m_libraryModel->appendRow({new QStandardItem(look::icon("collection-play"), library->name()),
                                   makeTick(may.shared, true), makeTick(may.creatable, may.shared),
                                   makeTick(may.editable, may.shared)});
    }
}

// Only the tick columns can be changed by the user, so what is neither Shared nor Creatable is
// Editable. For example, ticking column 2 in row 1 sets the Creatable flag for m_libraries[1].
void LibrariesPane::permissionChanged(const QStandardItem* item)
{
    const SharingFlag flag = item->column() == Shared      ? SharingFlag::Shared
                             : item->column() == Creatable ? SharingFlag::Creatable
                                                           : SharingFlag::Editable;
    const LibraryChanges changes = sharingChanges(flag, item->checkState() == Qt::Checked);
    const LibraryPtr library = m_libraries[item->row()];
    // The item must not be used from here on, because the notification leads to showLibraries,
    // which deletes the rows. It is posted after a failed save too, so that the ticks show what
    // the library's permissions report and not merely the click.
    library->update(changes, nullptr, [library](const Result<>& saved) {
        if (!saved)
            DXAlertBox::showError(LocalizedString("preferences.cant.save"), saved.error());
        NOTI_LIBRARY_INFO_CHANGED.post(library);
    });
}

void LibrariesPane::showFolders(const QStringList& folders)
{
    m_folderModel->setRowCount(0);
    for (const QString& folder : folders)
        m_folderModel->appendRow(new QStandardItem(look::icon("folder"), folder));
}

// Edit, save and read back form one piece of work. The first failure skips the rest, and the
// displayed list then stays as it was.
void LibrariesPane::changeFolders(std::function<Result<>()> edit)
{
    dispatch::run(
        nullptr,
        [edit]() -> Result<QStringList> {
            RETURN_IF_FAILED(edit());
            RETURN_IF_FAILED(DXBookmarkUtil::sharedInstance().saveBookmarks());
            return grantedFolders();
        },
        [pane = QPointer(this)](const Result<QStringList>& folders) {
            if (!folders)
                return DXAlertBox::showError(LocalizedString("preferences.cant.save"), folders.error());
            NOTI_ROOT_PERMISSION_ALLOWED.post();
            if (pane)
                pane->showFolders(*folders);
        });
}

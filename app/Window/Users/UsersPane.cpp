/*
 * Shows the accounts above and the local libraries below, where a tick means that the selected
 * account may use that library. Selecting an account rebuilds the library list. Ticks and removals
 * go through save(), which redraws both lists after a failure or when the manager's users have
 * changed; adding and modifying go through a DXUserInfoWindow sheet. Rows are matched to m_users
 * and m_libraries by index, so a model and its list must be rebuilt together and in the same
 * order.
 */
#include "app/Window/Users/UsersPane.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/LibraryExtensions.h"
#include "app/Utils/Notifications.h"
#include "app/Window/Users/DXUserInfoWindow.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "catalog-client/core/DXUser.h"
#include "catalog-client/core/DXUserManager.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateOutlineView.h"
#include "controls/TwoLineDelegate.h"
#include "platform/Texts.h"

using namespace client;

namespace {

// Not being shared outranks being read-only, so a library that is both gets only the first remark.
// A shared, editable one gets none.
QString sharingRemark(const DXLibrary& library)
{
    if (!library.isShared())
        return LocalizedString("preferences.users.not.shared");
    return library.isEditable() ? QString() : LocalizedString("preferences.users.read.only");
}

} // namespace

UsersPane::UsersPane()
    : m_userModel(new QStandardItemModel(this)), m_libraryModel(new QStandardItemModel(this)),
      m_userList(TwoLineDelegate::makeList(m_userModel, LocalizedString("preferences.users.accounts"))),
      m_libraryList(TwoLineDelegate::makeList(m_libraryModel, LocalizedString("preferences.users.libraries")))
{
    m_userList->setPlaceholderText(LocalizedString("preferences.users.none"));
    const auto headingOf = [](const QWidget* list) {
        return new DXSlateLabel(list->accessibleName(), look::Font::Section, DXSlateLabel::Tone::Secondary);
    };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->addWidget(headingOf(m_userList));
    column->addWidget(m_userList, 1);
    // Must come before the connections and showUsers() below, because it creates the modify and
    // remove buttons that they use.
    column->addLayout(makeButtons());
    column->addSpacing(look::kMargin);
    column->addWidget(headingOf(m_libraryList));
    column->addWidget(m_libraryList, 1);
    column->addWidget(DXSlateLabel::hint(LocalizedString("preferences.users.hint")));

    connect(m_userList->selectionModel(), &QItemSelectionModel::selectionChanged, this, &UsersPane::showLibraries);
    // Going through the button keeps one rule for both ways in: click() does nothing on a disabled
    // button, so without a selected account neither a double click nor the delete key acts.
    connect(m_userList, &QAbstractItemView::doubleClicked, m_modifyButton, &QPushButton::click);
    connect(m_userList, &DXSlateOutlineView::deleteRequested, m_removeButton, &QPushButton::click);
    connect(m_libraryModel, &QStandardItemModel::itemChanged, this, &UsersPane::accessChanged);
    NOTI_LIBRARY_ADDED.observe(this, [this] { showLibraries(); });
    NOTI_LIBRARY_REMOVED.observe(this, [this] { showLibraries(); });
    NOTI_LIBRARY_INFO_CHANGED.observe(this, [this] { showLibraries(); });

    // Fills the lists at once with the users that the manager already holds. The load then fills
    // them again, even after an error, and keeps the account that is selected by that time.
    showUsers({});
    DXUserManager::sharedManager().loadUsers(this, [this](const Result<QList<UserPtr>>& users) {
        if (!users)
            DXAlertBox::showError(LocalizedString("preferences.users.cant.load"), users.error());
        showUsers(selectedUser());
    });
}

QLayout* UsersPane::makeButtons()
{
    auto* row = new QHBoxLayout;
    const auto addButton = [this, row](const QString& title, std::function<void()> action) {
        auto* button = new QPushButton(title);
        // Push buttons in a dialog are auto-default, so Return could otherwise press one of these.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, std::move(action));
        row->addWidget(button);
        return button;
    };
    addButton(LocalizedString("preferences.users.add"), [this] { editUser({}); });
    m_modifyButton = addButton(LocalizedString("preferences.users.modify"), [this] { editUser(selectedUser()); });
    m_removeButton = addButton(LocalizedString("preferences.users.remove"), [this] { removeUser(); });
    row->addStretch();
    return row;
}

UserPtr UsersPane::selectedUser() const
{
    // Without a selection the row list is empty, value(0, -1) gives -1, and looking up -1 in
    // m_users gives a null pointer. Callers have to expect null.
    return m_users.value(m_userList->selectedRowNumbers().value(0, -1));
}

void UsersPane::showUsers(const UserPtr& selected)
{
    m_userModel->setRowCount(0);
    m_users = DXUserManager::sharedManager().users();
    // Stays 0 when the wanted account is not found, so after the selected account is removed the
    // first one is selected.
    int selectedRow = 0;
    for (const UserPtr& user : std::as_const(m_users)) {
        // Compares IDs rather than pointers, so the account is found even if the manager now holds
        // another object for it. The row count before appending is the index that this user is
        // about to get.
        if (selected && user->id() == selected->id())
            selectedRow = m_userModel->rowCount();
        auto* row = new QStandardItem(look::icon("person-circle"), user->name());
        row->setData(user->id(), TwoLineDelegate::DetailRole);
        m_userModel->appendRow(row);
    }
    m_userList->setCurrentIndex(m_userModel->index(selectedRow, 0));
    // Needed besides the selection signal: with no accounts the index is invalid and nothing gets
    // selected, yet the buttons and the placeholder must still be brought up to date.
    showLibraries();
}

void UsersPane::showLibraries()
{
    const UserPtr user = selectedUser();
    m_modifyButton->setEnabled(user != nullptr);
    m_removeButton->setEnabled(user != nullptr);
    m_libraryList->setPlaceholderText(
        LocalizedString(user ? "preferences.users.no.libraries" : "preferences.users.select"));

    // Without a user the list is left empty, so the loop below, which dereferences user, does not
    // run.
    m_libraries = user ? DXLibraryManager::sharedManager().localLibraries() : QList<LibraryPtr>();
    m_libraryModel->setRowCount(0);
    for (const LibraryPtr& library : std::as_const(m_libraries)) {
        auto* row = new QStandardItem(look::icon(libraryIconName(*library)), library->name());
        row->setData(descriptionString(*library), TwoLineDelegate::DetailRole);
        row->setData(sharingRemark(*library), TwoLineDelegate::RemarkRole);
        row->setCheckable(true);
        row->setCheckState(user->findLibraryName(library->dbName()) ? Qt::Checked : Qt::Unchecked);
        // Appended last on purpose: an item outside a model emits no itemChanged, so setting its
        // check state above is not taken for a tick by the user and saved.
        m_libraryModel->appendRow(row);
    }
}

void UsersPane::editUser(const UserPtr& user)
{
    auto* sheet = new DXUserInfoWindow(user);
    // The sheet may outlast the pane, hence the guarded pointer. On success the made or changed
    // account becomes the selected one.
    sheet->begin(this, [pane = QPointer(this), sheet](int code) {
        if (pane && code == Sheet::Accepted)
            pane->showUsers(sheet->user());
    });
}

void UsersPane::removeUser()
{
    const UserPtr user = selectedUser();
    // The account is captured when the question is asked, so a later change of selection does not
    // alter whom the answer deletes.
    DXAlertBox::confirm(
        LocalizedString("preferences.users.remove.question", DXAssetUtil::reviewerNameIDString(user)), this,
        [this, user] { save([user] { return DXUserManager::sharedManager().deleteUsers({user}); }); },
        AlertButton::Cancel, LocalizedString("preferences.users.remove"));
}

void UsersPane::accessChanged(const QStandardItem* row)
{
    // User, library and tick are read now and captured by value. The row may be gone by the time
    // the change runs, since a library notification rebuilds the model.
    save([user = selectedUser(), library = m_libraries[row->row()], mayUse = row->checkState() == Qt::Checked] {
        return mayUse ? library->addUsers({user}) : library->removeUsers({user});
    });
}

void UsersPane::save(std::function<Result<>()> change)
{
    // Static, so the queue is shared by all panes and outlives the one that handed over a change.
    // A failure is therefore reported even when the pane has closed, and only the redraw needs it
    // alive.
    static dispatch::Queue changes;
    changes.run(nullptr, std::move(change), [pane = QPointer(this)](const Result<>& saved) {
        if (!saved)
            DXAlertBox::showOKAlertBoxWithMessage(saved.error().description);
        // Rebuilding the lists after a tick that was saved would only lose their scroll positions.
        if (pane && (!saved || pane->m_users != DXUserManager::sharedManager().users()))
            pane->showUsers(pane->selectedUser());
    });
}

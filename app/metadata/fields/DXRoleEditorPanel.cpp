/*
 * Edits a private copy of the role list in two panes: roles under a video and an audio heading,
 * and the subroles of the selected role. Rows and list entries are matched by position alone, so
 * an addition or deletion has to reach both the model and `m_roles`. Selecting a role rebuilds the
 * subrole rows from the copy. The shared manager is written in `accept()`, so cancelling leaves it
 * as it was.
 */
#include "app/metadata/fields/DXRoleEditorPanel.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/TextUtilities.h"
#include "app/metadata/fields/ListPane.h"
#include "controls/DXSlateOutlineView.h"
#include "controls/DXSlateRokButton.h"
#include "controls/Look.h"
#include "platform/Texts.h"

namespace {

constexpr QSize kInitialSize{580, 480};

QStringList namesOf(const QList<DXRoleItem>& roles)
{
    QStringList names;
    for (const DXRoleItem& role : roles)
        names << role.name;
    return names;
}

QString availableName(const QString& untitledKey, const QStringList& taken)
{
    const QString untitled = LocalizedString(untitledKey);
    QString name = untitled;
    // The plain title is tried first, then numbers from 1: with "Untitled" and "Untitled 1" taken,
    // the result is "Untitled 2".
    for (int number = 1; taken.contains(name); ++number)
        name = formatText("%@ %ld", untitled, number);
    return name;
}

// Looks the role up by kind and name in the shared manager, not in the sheet's copy. Null marks a
// role that was added in this sheet and may still be renamed.
const DXRoleItem* savedRole(const DXRoleItem& role)
{
    return DXRoleManager::sharedManager().roleItemWithString(role.roleItemType, role.name);
}

QStandardItem* makeHeading(const QString& title)
{
    auto* heading = new QStandardItem(title);
    // Leaving out the selectable and editable flags keeps a heading from being chosen or renamed
    // like a role.
    heading->setFlags(Qt::ItemIsEnabled);
    heading->setFont(look::font(look::Font::Section));
    heading->setForeground(look::colors().secondaryText);
    return heading;
}

void beginNaming(DXSlateOutlineView& view, const QModelIndex& row)
{
    // Focus moves before the editor opens; moving it afterwards would end the editing.
    view.setFocus();
    view.setCurrentIndex(row);
    view.edit(row);
}

} // namespace

DXRoleEditorPanel::DXRoleEditorPanel()
    : Sheet(LocalizedString("meta.roleeditor.title")), m_roleRows(new QStandardItemModel(this)),
      m_subRoleRows(new QStandardItemModel(this)), m_roleView(new DXSlateOutlineView),
      m_subRoleView(new DXSlateOutlineView)
{
    // The copy must be filled before the panes are made, since `makeRolePane()` builds its rows
    // from it.
    m_roles.load();
    setSubtitle(LocalizedString("meta.roleeditor.subtitle"));
    auto* panes = new QHBoxLayout;
    panes->setSpacing(look::kMargin);
    panes->addWidget(makeRolePane(), 1);
    // This pane comes second because it takes over the edit triggers of the role view.
    panes->addWidget(makeSubRolePane(), 1);
    body()->addLayout(panes, 1);
    addCancelButton();
    addDefaultButton();
    setResizable(kInitialSize);
    // Needs both panes, as it ends by setting the state of buttons in each.
    showSubRoles();
    m_roleView->setFocus();
}

void DXRoleEditorPanel::editRoles(QWidget* parent)
{
    (new DXRoleEditorPanel)->begin(parent);
}

QWidget* DXRoleEditorPanel::makeRolePane()
{
    // The order of the headings is part of the row mapping: `appendRoleRow()` finds a heading by
    // the number of its enum value, and other methods turn a heading's row back into a kind
    // through `kRoleItemTypes`. The three orders must agree.
    m_roleRows->appendRow(makeHeading(LocalizedString("meta.roleeditor.videoroles.label")));
    m_roleRows->appendRow(makeHeading(LocalizedString("meta.roleeditor.audioroles.label")));
    for (const RoleItemType type : kRoleItemTypes) {
        for (const DXRoleItem& role : m_roles.roleItems(type))
            appendRoleRow(role);
    }
    m_roleView->setAccessibleName(LocalizedString("meta.roleeditor.title"));
    m_roleView->setModel(m_roleRows);
    m_roleView->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_roleView->expandAll();
    connect(m_roleView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { showSubRoles(); });
    connect(m_roleView, &DXSlateOutlineView::deleteRequested, this, &DXRoleEditorPanel::deleteRole);
    connect(m_roleRows, &QStandardItemModel::itemChanged, this, [this](QStandardItem* row) {
        QList<DXRoleItem>& roles = m_roles.roleItems(kRoleItemTypes.at(row->parent()->row()));
        // The name is passed as a reference into `m_roles`, so an accepted text lands in the copy
        // directly.
        rename(*row, roles[row->row()].name, namesOf(roles));
    });

    auto* newMenu = new QMenu(this);
    newMenu->addAction(LocalizedString("meta.roleeditor.add.video"), this, [this] { addRole(RoleItemType::Video); });
    newMenu->addAction(LocalizedString("meta.roleeditor.add.audio"), this, [this] { addRole(RoleItemType::Audio); });

    auto* pane = new ListPane(m_roleView);
    DXSlateRokButton* add = pane->addButton("plus-lg", LocalizedString("meta.roleeditor.add"), [] {});
    // The menu pops up from the button itself, which exists only once `addButton` has returned;
    // hence the empty action above and the connection here.
    connect(add, &QAbstractButton::clicked, this, [add, newMenu] { add->popUpMenu(newMenu); });
    m_deleteRoleButton =
        pane->addButton("dash-lg", LocalizedString("meta.roleeditor.delete"), [this] { deleteRole(); });
    return pane;
}

QWidget* DXRoleEditorPanel::makeSubRolePane()
{
    m_subRoleView->setAccessibleName(LocalizedString("meta.roleeditor.subroles"));
    m_subRoleView->setModel(m_subRoleRows);
    m_subRoleView->setRootIsDecorated(false);
    m_subRoleView->setEditTriggers(m_roleView->editTriggers());
    connect(m_subRoleView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { checkButtons(); });
    connect(m_subRoleView, &DXSlateOutlineView::deleteRequested, this, &DXRoleEditorPanel::deleteSubRole);
    connect(m_subRoleRows, &QStandardItemModel::itemChanged, this, [this](QStandardItem* row) {
        if (DXRoleItem* role = currentRoleItem()) {
            QString name = role->subRoles[row->row()];
            rename(*row, name, role->subRoles);
            role->subRoles[row->row()] = name;
        }
    });

    auto* pane = new ListPane(m_subRoleView);
    m_addSubRoleButton =
        pane->addButton("plus-lg", LocalizedString("meta.roleeditor.subrole.add"), [this] { addSubRole(); });
    m_deleteSubRoleButton =
        pane->addButton("dash-lg", LocalizedString("meta.roleeditor.subrole.delete"), [this] { deleteSubRole(); });
    return pane;
}

QStandardItem* DXRoleEditorPanel::appendRoleRow(const DXRoleItem& role)
{
    const bool isVideo = role.roleItemType == RoleItemType::Video;
    auto* row = new QStandardItem(look::icon(isVideo ? "film" : "soundwave"), role.displayName());
    // A built-in or saved role keeps its name; one added in this sheet can be renamed until it is
    // saved.
    row->setEditable(!role.isBuiltIn() && !savedRole(role));
    m_roleRows->item(static_cast<int>(role.roleItemType))->appendRow(row);
    return row;
}

DXRoleItem* DXRoleEditorPanel::currentRoleItem()
{
    // With nothing selected, `value(0)` gives an invalid index. Its parent is invalid, as is that
    // of a heading, so both cases return null. The pointer leads into a list of `m_roles` and must
    // not be kept across an addition to or removal from that list.
    const QModelIndex row = m_roleView->selectionModel()->selectedIndexes().value(0);
    return row.parent().isValid() ? &m_roles.roleItems(kRoleItemTypes.at(row.parent().row()))[row.row()] : nullptr;
}

void DXRoleEditorPanel::showSubRoles()
{
    const DXRoleItem* role = currentRoleItem();
    m_subRoleRows->clear();
    m_subRoleView->setPlaceholderText(
        LocalizedString(role ? "meta.roleeditor.subroles.none" : "meta.roleeditor.subroles.choose"));
    for (const QString& subRole : role ? role->subRoles : QStringList()) {
        auto* row = new QStandardItem(subRole);
        // Judged for each subrole, so a new subrole can be named even under a saved or built-in
        // role.
        row->setEditable(!savedRole(*role) || !savedRole(*role)->subRoles.contains(subRole));
        m_subRoleRows->appendRow(row);
    }
    // Clearing the model resets the selection without a `selectionChanged` signal, so the buttons
    // have to be updated here.
    checkButtons();
}

void DXRoleEditorPanel::checkButtons()
{
    const DXRoleItem* role = currentRoleItem();
    // Built-in roles cannot be deleted, but they can be given subroles.
    m_deleteRoleButton->setEnabled(role && !role->isBuiltIn());
    m_addSubRoleButton->setEnabled(role);
    m_deleteSubRoleButton->setEnabled(m_subRoleView->selectionModel()->hasSelection());
}

void DXRoleEditorPanel::addRole(RoleItemType type)
{
    QList<DXRoleItem>& roles = m_roles.roleItems(type);
    const QString untitledKey =
        type == RoleItemType::Video ? "meta.roleeditor.video.untitled" : "meta.roleeditor.audio.untitled";
    // The entry and its row are both appended at the end, which keeps their positions equal.
    roles.append({availableName(untitledKey, namesOf(roles)), type, {}});
    QStandardItem* row = appendRoleRow(roles.last());
    // The heading may be collapsed, or may have had no rows to expand until now.
    m_roleView->expand(row->parent()->index());
    beginNaming(*m_roleView, row->index());
}

void DXRoleEditorPanel::addSubRole()
{
    m_subRoleView->setFocus(); // takes a name that is still being typed
    // The button is enabled only while a role is selected, so the result is used without a null
    // check.
    DXRoleItem* role = currentRoleItem();
    role->subRoles << availableName("meta.roleeditor.subrole.untitled", role->subRoles);
    showSubRoles();
    // The rebuilt rows follow the list, so the new subrole is the last one.
    beginNaming(*m_subRoleView, m_subRoleRows->index(m_subRoleRows->rowCount() - 1, 0));
}

void DXRoleEditorPanel::deleteRole()
{
    const DXRoleItem* role = currentRoleItem();
    // The view's delete request doesn't pass through the button, so its condition is tested again.
    if (!role || role->isBuiltIn())
        return;
    const RoleItemType type = role->roleItemType;
    const QModelIndex row = m_roleView->selectionModel()->selectedIndexes().first();
    // Clearing the selection first empties the subrole pane while rows and list still agree. If
    // the row went first, the selection could move to a neighbour and be looked up in a list that
    // still holds the deleted role. The kind and index are taken beforehand, as neither can be
    // read from the selection afterwards.
    m_roleView->selectionModel()->clear();
    m_roleRows->removeRow(row.row(), row.parent());
    m_roles.roleItems(type).removeAt(row.row());
}

void DXRoleEditorPanel::deleteSubRole()
{
    const QList<int> rows = m_subRoleView->selectedRowNumbers();
    if (DXRoleItem* role = currentRoleItem(); role && !rows.isEmpty()) {
        role->subRoles.removeAt(rows.first());
        showSubRoles();
    }
}

void DXRoleEditorPanel::rename(QStandardItem& row, QString& name, const QStringList& takenNames)
{
    // A full stop would read as the start of a subrole.
    const QString typed = row.text().replace(u'.', u'-');
    // Leaving a name as it was is no clash with itself. A duplicate brings an alert, a blank text
    // is dropped silently, and "A.B" is taken as "A-B".
    if (typed != name && takenNames.contains(typed))
        DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("meta.roleeditor.name.already.exist", typed));
    else if (!isBlank(typed))
        name = typed;

    const QSignalBlocker quiet(row.model()); // the view repaints as its editor closes
    row.setText(name);
}

void DXRoleEditorPanel::accept()
{
    m_roleView->setFocus(); // takes a name that is still being typed
    DXRoleManager& shared = DXRoleManager::sharedManager();
    for (const RoleItemType type : kRoleItemTypes)
        shared.roleItems(type) = m_roles.roleItems(type);
    shared.save();
    Sheet::accept();
    // Posted last, so that observers find the shared list already updated.
    NOTI_ROLES_UPDATED.post();
}

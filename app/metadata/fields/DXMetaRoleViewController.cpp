/*
 * Shows the assigned role of each kind as a button title and offers the known roles and subroles
 * in a menu. Loading fills `m_original` and copies it to `m_chosen`; a pick alters `m_chosen`
 * alone, and `changes()` reports where the two differ. The menu is rebuilt whenever it is about to
 * open, so it follows the current role list and choice.
 */
#include "app/metadata/fields/DXMetaRoleViewController.h"

#include "app/Utils/Notifications.h"
#include "app/metadata/fields/DXRoleEditorPanel.h"
#include "platform/Texts.h"

namespace {

const QString kSubRoleIndent = QStringLiteral("    ");

QString withoutMnemonics(QString title)
{
    // Qt reads a single "&" as a mnemonic mark, so "R&B" has to be passed as "R&&B" to appear as
    // typed.
    return title.replace(u'&', "&&");
}

QString titleOf(RoleItemType type, const QString& assignment)
{
    // Of "Dialogue.Boom" this gives "Boom". Without a full stop, a temporary role item supplies
    // the display name.
    return assignment.contains(u'.') ? assignment.section(u'.', 1) : DXRoleItem{assignment, type, {}}.displayName();
}

} // namespace

DXMetaRoleViewController::DXMetaRoleViewController(const DXMetaProperty& property)
    : DXMetaFieldViewController(property), m_button(new QPushButton), m_menu(new QMenu(this))
{
    m_button->setAutoDefault(false);
    m_button->setMenu(m_menu);
    setKeyView(m_button);
    connect(m_menu, &QMenu::aboutToShow, this, &DXMetaRoleViewController::reloadPopupMenu);
    NOTI_ROLES_META_UPDATED.observe(this, [this](const QVariantMap& roles) { rolesMetaUpdated(roles); });
}

void DXMetaRoleViewController::showValue()
{
    DXRoleManager& known = DXRoleManager::sharedManager();
    const QVariantMap stored = shown().value.toMap();
    bool hasNewRoles = false;
    m_original.clear();
    for (const RoleItemType type : kRoleItemTypes) {
        QString assignment = stored.value(roleKey(type)).toString();
        // The default stands in for a missing role when a single item is shown. It goes into
        // `m_original` too, so it doesn't count as a change. With several items the kind stays out
        // of the map, which marks it as mixed.
        if (assignment.isEmpty() && shown().hasItems && !shown().isMultiItems)
            assignment = defaultRole(type);
        if (!assignment.isEmpty())
            m_original.insert(type, assignment);
        // `|=` does not short-circuit, so both kinds are registered even if the first was new; one
        // save then covers them.
        hasNewRoles |= known.addRoleWithKeyPath(type, assignment);
    }
    if (hasNewRoles)
        known.save();

    m_chosen = m_original;
    m_button->setEnabled(acceptsInput());
    updateRolePopupButtonTitle();
}

QVariantMap DXMetaRoleViewController::changes() const
{
    QVariantMap changed;
    for (const auto& [type, assignment] : m_chosen.asKeyValueRange()) {
        // A mixed kind has no original and compares as empty, so picking a named role for it is a
        // change. Picking the original role again takes the change back.
        if (assignment != m_original.value(type))
            changed.insert(metaProperty().keyPath + u'.' + roleKey(type), assignment);
    }
    return changed;
}

void DXMetaRoleViewController::reloadPopupMenu()
{
    m_menu->clear();
    for (const RoleItemType type : kRoleItemTypes) {
        for (const DXRoleItem& role : DXRoleManager::sharedManager().roleItems(type)) {
            QAction* item = addChoice(type, role.name, role.displayName());
            // Outside this menu the keys belong to the main menu's command.
            item->setShortcutContext(Qt::WidgetShortcut);
            item->setShortcut(role.keyEquivalent());
            for (const QString& subRole : role.subRoles)
                addChoice(type, formatText("%@.%@", role.name, subRole), kSubRoleIndent + subRole);
        }
        m_menu->addSeparator();
    }
    m_menu->addAction(LocalizedString("meta.roleeditor.menu"), this, [this] { DXRoleEditorPanel::editRoles(this); });
}

QAction* DXMetaRoleViewController::addChoice(RoleItemType type, const QString& assignment, const QString& title)
{
    QAction* item = m_menu->addAction(withoutMnemonics(title), this, [this, type, assignment] {
        m_chosen.insert(type, assignment);
        updateRolePopupButtonTitle();
        emit valueChanged();
    });
    item->setCheckable(true);
    item->setChecked(m_chosen.value(type) == assignment);
    return item;
}

void DXMetaRoleViewController::updateRolePopupButtonTitle()
{
    const QString mixed = LocalizedString("meta.role.multi.selected");
    QStringList parts;
    for (const RoleItemType type : kRoleItemTypes)
        parts << (m_chosen.contains(type) ? titleOf(type, m_chosen[type]) : mixed);
    // With both kinds mixed, joining the parts would repeat the mixed text, so it is shown once.
    const QString title = !shown().hasItems    ? LocalizedString("meta.role.not.selected")
                          : m_chosen.isEmpty() ? mixed
                                               : parts.join(u'.');
    m_button->setText(withoutMnemonics(title));
    m_button->setToolTip(title.toHtmlEscaped());
}

void DXMetaRoleViewController::rolesMetaUpdated(const QVariantMap& roles)
{
    if (!shown().hasItems)
        return;
    for (const RoleItemType type : kRoleItemTypes) {
        // Writing both maps keeps the new role from counting as an edit, and replaces a pick not
        // yet stored. Kinds absent from the notification keep their state.
        if (roles.contains(roleKey(type)))
            m_chosen[type] = m_original[type] = roles[roleKey(type)].toString();
    }
    updateRolePopupButtonTitle();
    emit valueChanged();
}

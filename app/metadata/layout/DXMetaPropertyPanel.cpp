/*
 * Edits metadata groups and custom fields in one sheet: the left table shows the group chosen in
 * its pop-up, the right one the fields of the chosen namespace. Group edits to fields and names go
 * through changeGroup(), which hands the change to the shared DXMetaViewManager and lists the
 * groups again. Edits to custom fields end in customFieldsChanged(), which saves them and
 * refreshes both tables. The tables hold copies, so a change shows only once they are filled
 * again. Some actions rely on checkButtons() having disabled their buttons when they don't apply.
 */
#include "app/metadata/layout/DXMetaPropertyPanel.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"
#include "app/metadata/fields/ListPane.h"
#include "app/metadata/layout/MetaFieldTable.h"
#include "app/metadata/layout/NamingPanels.h"
#include "app/metadata/model/DXMetaViewManager.h"
#include "controls/DXSlateRokButton.h"
#include "controls/Look.h"
#include "metadata-kit/DXMetaNameSpaceManager.h"
#include "platform/Texts.h"

namespace {

constexpr QSize kInitialSize{960, 600};

DXMetaViewManager& layoutManager()
{
    return DXMetaViewManager::sharedManager();
}

// An empty list counts as not custom. std::ranges::all_of() alone would be true for it and would
// enable deletion with nothing selected.
bool areCustom(const QStringList& keyPaths)
{
    const QStringList custom = DXMetaViewManager::metaGroupForCustomMeta().metaKeys;
    return !keyPaths.isEmpty() &&
           std::ranges::all_of(keyPaths, [&](const QString& key) { return custom.contains(key); });
}

} // namespace

DXMetaPropertyPanel::DXMetaPropertyPanel(int selectedGroup)
    : Sheet(LocalizedString("meta.layout.title")), m_groupPopUp(new QComboBox),
      m_groupTable(new MetaFieldTable(MetaFieldTable::Kind::Group)), m_nameSpacePopUp(new QComboBox),
      m_propertiesTable(new MetaFieldTable(MetaFieldTable::Kind::Properties))
{
    setSubtitle(LocalizedString("meta.layout.subtitle"));
    auto* sides = new QHBoxLayout;
    sides->setSpacing(look::kSheetMargin);
    sides->addLayout(makeGroupSide(), 2);
    sides->addLayout(makePropertiesSide(), 3);
    body()->addLayout(sides, 1);
    addDefaultButton(LocalizedString("button.done"));
    setResizable(kInitialSize);

    // Connected only once both sides exist, because checkButtons() uses all seven buttons, and
    // makeGroupSide() and makePropertiesSide() each create some of them.
    for (MetaFieldTable* table : {m_groupTable, m_propertiesTable}) {
        connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { checkButtons(); });
        connect(table, &MetaFieldTable::doubleClicked, this,
                [this, table] { modifyMetaFieldAction(table->selectedKeyPaths()); });
    }
    listGroups(selectedGroup);
    listNameSpaces();
}

void DXMetaPropertyPanel::done(int code)
{
    Sheet::done(code);
    NOTI_METADATA_VIEW_GROUP_CHANGED.post();
}

QLayout* DXMetaPropertyPanel::makeGroupSide()
{
    m_groupPopUp->setAccessibleName(LocalizedString("meta.group.label"));
    m_groupTable->setAccessibleName(LocalizedString("meta.layout.group.fields"));
    // QComboBox::activated comes only from the user's choice, not from setCurrentIndex(), so code
    // that changes the index has to call showGroup() itself.
    connect(m_groupPopUp, &QComboBox::activated, this, &DXMetaPropertyPanel::showGroup);
    connect(m_groupTable, &MetaFieldTable::draggedAway, this, &DXMetaPropertyPanel::removeFields);
    connect(m_groupTable, &MetaFieldTable::dropped, this, [this](const QStringList& keyPaths, int row) {
        changeGroup([&](DXMetaGroup& group) { group.insertMetaKeys(keyPaths, row); });
    });
    const auto removeSelected = [this] { removeFields(m_groupTable->selectedKeyPaths()); };
    connect(m_groupTable, &MetaFieldTable::deleteRequested, this, removeSelected);

    auto* top = new QHBoxLayout;
    top->setSpacing(look::kSpacing / 2);
    top->addWidget(m_groupPopUp, 1);
    const auto addButton = [&](const QString& icon, const QString& description, void (DXMetaPropertyPanel::*action)()) {
        auto* button = new DXSlateRokButton(icon, description);
        connect(button, &QAbstractButton::clicked, this, action);
        top->addWidget(button);
        return button;
    };
    addButton("plus-lg", LocalizedString("meta.layout.group.new"), &DXMetaPropertyPanel::newMetaViewAction);
    m_buttons.removeGroup =
        addButton("dash-lg", LocalizedString("meta.layout.group.remove"), &DXMetaPropertyPanel::removeMetaViewAction);
    m_buttons.renameGroup =
        addButton("pencil", LocalizedString("meta.layout.group.rename"), &DXMetaPropertyPanel::modifyMetaViewAction);

    auto* pane = new ListPane(m_groupTable);
    m_buttons.addToGroup = pane->addButton("arrow-left", LocalizedString("meta.layout.group.addfields"), [this] {
        changeGroup([this](DXMetaGroup& group) { group.addMetaKeys(m_propertiesTable->selectedKeyPaths()); });
    });
    m_buttons.removeFromGroup =
        pane->addButton("arrow-right", LocalizedString("meta.layout.group.removefields"), removeSelected);

    auto* side = new QVBoxLayout;
    side->setSpacing(look::kSpacing);
    side->addLayout(top);
    side->addWidget(pane, 1);
    return side;
}

QLayout* DXMetaPropertyPanel::makePropertiesSide()
{
    m_nameSpacePopUp->setAccessibleName(LocalizedString("meta.layout.column.namespace"));
    m_propertiesTable->setAccessibleName(LocalizedString("meta.layout.available"));
    m_propertiesTable->setPlaceholderText(LocalizedString("meta.layout.field.none"));
    connect(m_nameSpacePopUp, &QComboBox::activated, this, &DXMetaPropertyPanel::listProperties);

    auto* pane = new ListPane(m_propertiesTable);
    m_buttons.newField = pane->addButton("plus-lg", LocalizedString("meta.layout.field.new"),
                                         [this] { askForField(new DXMetaFieldPanel); });
    m_buttons.deleteField =
        pane->addButton("dash-lg", LocalizedString("meta.layout.field.delete"), [this] { removeMetaFieldAction(); });
    m_buttons.renameField = pane->addButton("pencil", LocalizedString("meta.layout.field.rename"),
                                            [this] { modifyMetaFieldAction(m_propertiesTable->selectedKeyPaths()); });

    auto* side = new QVBoxLayout;
    side->setSpacing(look::kSpacing);
    side->addWidget(m_nameSpacePopUp);
    side->addWidget(pane, 1);
    return side;
}

void DXMetaPropertyPanel::checkButtons()
{
    const DXMetaGroup* group = currentGroup();
    const QStringList properties = m_propertiesTable->selectedKeyPaths();
    // A group that isn't editable can be neither removed nor renamed, yet its fields can still be
    // changed: the two buttons for fields don't ask for `editable`.
    m_buttons.removeGroup->setEnabled(group && group->editable);
    m_buttons.renameGroup->setEnabled(group && group->editable);
    m_buttons.addToGroup->setEnabled(group && !properties.isEmpty());
    m_buttons.removeFromGroup->setEnabled(m_groupTable->selectionModel()->hasSelection());
    m_buttons.newField->setEnabled(DXMetaViewManager::customNameSpace() != nullptr);
    // Deleting takes one or more custom fields, renaming exactly one. Two custom fields enable
    // only deletion; a custom field together with a built-in one enables neither.
    m_buttons.deleteField->setEnabled(areCustom(properties));
    m_buttons.renameField->setEnabled(areCustom(properties) && properties.size() == 1);
}

// An index in the pop-up is also an index in metaGroups(), because listGroups() fills one from the
// other in order. The result is null while no group is listed. Fetch it anew after a change to the
// groups instead of keeping the pointer.
const DXMetaGroup* DXMetaPropertyPanel::currentGroup() const
{
    const int index = m_groupPopUp->currentIndex();
    return index < 0 ? nullptr : &layoutManager().metaGroups()[index];
}

void DXMetaPropertyPanel::listGroups(qsizetype selected)
{
    m_groupPopUp->clear();
    for (const DXMetaGroup& group : layoutManager().metaGroups())
        m_groupPopUp->addItem(group.name);
    // The first item added to an empty pop-up becomes current by itself, so only later indexes
    // need setting. With three groups, 2 selects the last, while 7 or -1 leaves the first.
    if (selected > 0 && selected < m_groupPopUp->count())
        m_groupPopUp->setCurrentIndex(static_cast<int>(selected));
    showGroup();
}

void DXMetaPropertyPanel::showGroup()
{
    const DXMetaGroup* group = currentGroup();
    m_groupTable->setPlaceholderText(LocalizedString(group ? "meta.layout.group.empty" : "meta.layout.group.none"));
    m_groupTable->setKeyPaths(group ? group->metaKeys : QStringList());
    // Called directly because going from one group to another with nothing selected changes no
    // selection, though the new group may differ in `editable`.
    checkButtons();
}

// Callers pass lambdas that capture their arguments by reference, so `change` has to run before
// this returns and must not be stored.
void DXMetaPropertyPanel::changeGroup(const std::function<void(DXMetaGroup&)>& change)
{
    if (!currentGroup())
        return;
    layoutManager().changeMetaGroup(m_groupPopUp->currentIndex(), change);
    // The index is read before listGroups() clears the pop-up, so the same group is current again
    // afterwards.
    listGroups(m_groupPopUp->currentIndex());
}

void DXMetaPropertyPanel::removeFields(const QStringList& keyPaths)
{
    changeGroup([&](DXMetaGroup& group) { group.removeMetaKeys(keyPaths); });
}

void DXMetaPropertyPanel::newMetaViewAction()
{
    auto* sheet = new DXMetaViewPanel;
    sheet->begin(this, [this, sheet](int code) {
        if (code != Accepted)
            return;
        layoutManager().addMetaGroup({sheet->metaViewTitle(), {}});
        // Counts on the new group being the last: if there are now four, index 3 is selected.
        listGroups(layoutManager().metaGroups().size() - 1);
    });
}

void DXMetaPropertyPanel::removeMetaViewAction()
{
    // currentGroup() is used without a null check here and in modifyMetaViewAction(), because
    // their buttons are enabled only while an editable group is current.
    DXAlertBox::confirm(LocalizedString("meta.view.want.remove", currentGroup()->name), this, [this] {
        layoutManager().removeMetaGroup(m_groupPopUp->currentIndex());
        listGroups(0);
    });
}

void DXMetaPropertyPanel::modifyMetaViewAction()
{
    auto* sheet = new DXMetaViewPanel(currentGroup()->name);
    sheet->begin(this, [this, sheet](int code) {
        if (code == Accepted)
            changeGroup([sheet](DXMetaGroup& group) { group.name = sheet->metaViewTitle(); });
    });
}

void DXMetaPropertyPanel::listNameSpaces()
{
    // Added without data, so its tag reads as an empty string, which listProperties() takes to
    // mean every namespace.
    m_nameSpacePopUp->addItem(LocalizedString("preferences.search.meta.property.all"));
    m_nameSpacePopUp->insertSeparator(m_nameSpacePopUp->count());
    for (const auto& nameSpace : DXMetaNameSpaceManager::sharedManager().nameSpaces()) {
        if (nameSpace->tag() == kCustomNameSpaceTag)
            m_nameSpacePopUp->insertSeparator(m_nameSpacePopUp->count());
        m_nameSpacePopUp->addItem(nameSpace->name(), nameSpace->tag());
    }
    m_nameSpacePopUp->setMaxVisibleItems(m_nameSpacePopUp->count());
    listProperties();
}

void DXMetaPropertyPanel::listProperties()
{
    const QString tag = m_nameSpacePopUp->currentData().toString();
    QStringList keyPaths;
    for (const auto& nameSpace : DXMetaNameSpaceManager::sharedManager().nameSpaces()) {
        if (tag.isEmpty() || tag == nameSpace->tag())
            keyPaths += nameSpace->metaKeyPaths();
    }
    m_propertiesTable->setKeyPaths(keyPaths);
    checkButtons();
}

// Serves new fields and renamed ones alike. For a rename, metaProperty() returns the existing
// field with its new title, so addMetaProperty() is relied on to replace the one with the same key
// path.
void DXMetaPropertyPanel::askForField(DXMetaFieldPanel* sheet)
{
    sheet->begin(this, [this, sheet](int code) {
        if (code != Accepted)
            return;
        DXMetaViewManager::customNameSpace()->addMetaProperty(sheet->metaProperty());
        customFieldsChanged();
    });
}

void DXMetaPropertyPanel::modifyMetaFieldAction(const QStringList& keyPaths)
{
    // Double clicks in either table arrive here for whatever field was hit, so fields that aren't
    // custom are passed over without a message.
    if (keyPaths.size() == 1 && areCustom(keyPaths))
        askForField(new DXMetaFieldPanel(DXMetaViewManager::customNameSpace()->metaPropertyWithKeyPath(keyPaths[0])));
}

void DXMetaPropertyPanel::removeMetaFieldAction()
{
    DXAlertBox::confirm(
        LocalizedString("meta.view.want.remove.field"), this,
        [this, keyPaths = m_propertiesTable->selectedKeyPaths()] { removeCustomFields(keyPaths); }, AlertButton::OK,
        LocalizedString("button.delete"));
}

// A field has to go from its namespace, from the layout manager and from the stored search fields.
// A key path left in a group would be listed there as an unknown field.
void DXMetaPropertyPanel::removeCustomFields(const QStringList& keyPaths)
{
    const auto custom = DXMetaViewManager::customNameSpace();
    QVariantMap searchFields = preferences::storedSearchFieldKeys();
    for (const QString& keyPath : keyPaths) {
        if (const auto property = custom->metaPropertyWithKeyPath(keyPath))
            custom->removeMetaProperty(*property);
        layoutManager().removeMetaWithKeyPath(keyPath);
        // QVariantMap::remove() returns how many entries went, so the preference is written only
        // when it held the field.
        if (searchFields.remove(keyPath) > 0)
            preferences::storedSearchFieldKeys.set(searchFields);
    }
    customFieldsChanged();
}

void DXMetaPropertyPanel::customFieldsChanged()
{
    // A failed save is reported but doesn't stop the refresh, since the change has already been
    // made in memory and the tables should show it.
    if (const Result<> saved = DXMetaViewManager::saveCustomMeta(); !saved)
        DXAlertBox::showError(LocalizedString("meta.layout.field.cant.save"), saved.error());
    // Turns to the custom fields so that the result is in view. If no entry had that tag,
    // findData() would give -1, the tag would read as empty and listProperties() would list every
    // field.
    m_nameSpacePopUp->setCurrentIndex(m_nameSpacePopUp->findData(kCustomNameSpaceTag));
    listProperties();
    // The group table shows titles too, so a renamed or deleted field has to be updated there as
    // well.
    showGroup();
}

/*
 * Shows and edits the metadata of the selected assets, one panel per field group. `load` stores
 * the items with their library and marks all panels as stale; `fillCurrentPanel` then fills just
 * the visible one, and others when they are shown. Panels report typing to `announceEdits`, which
 * shows the button bar and tells the inspector's tab. Saving gathers the edits of the filled
 * panels and sends them for `m_items`, so it has to come before another selection is loaded.
 */
#include "app/metadata/DXMetaViewController.h"

#include "app/Utils/DXAppData.h"
#include "app/Utils/Preferences.h"
#include "app/browser/search/AssetChanges.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/browser/search/DXThumbnailItem.h"
#include "app/metadata/InspectorPage.h"
#include "app/metadata/fields/DXMetaGroupViewController.h"
#include "app/metadata/layout/DXMetaPropertyPanel.h"
#include "app/metadata/model/DXMetaViewManager.h"
#include "app/metadata/model/MetaValues.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/DXSlateColorView.h"
#include "controls/EmptyStateView.h"
#include "controls/Look.h"
#include "platform/Texts.h"

namespace {

QWidget* makePage(DXMetaGroupViewController* panel)
{
    // A group without fields still gets a page, so that popup, container and `m_panels` share
    // their indexes. The hidden panel becomes a child of the message and is deleted with it.
    if (panel->metaFieldViewControllers().isEmpty()) {
        auto* message = new EmptyStateView;
        message->setState("card-list", LocalizedString("meta.group.empty"), LocalizedString("meta.group.empty.hint"));
        panel->setParent(message);
        panel->hide();
        return message;
    }
    panel->setContentsMargins(look::kSpacing, 0, look::kMargin, look::kSpacing);
    return makeInspectorPage(panel);
}

} // namespace

DXMetaViewController::DXMetaViewController() : m_groupPopUp(new QComboBox), m_container(new QStackedWidget)
{
    m_groupPopUp->setAccessibleName(LocalizedString("meta.group.label"));
    m_groupPopUp->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // `activated` comes from the user's choice alone, so `setCurrentIndex` in `showGroup` doesn't
    // lead back here. With three groups the panels are 0 to 2, the separator is 3 and the layout
    // editor's entry is 4.
    connect(m_groupPopUp, &QComboBox::activated, this, [this](int index) {
        if (index < m_panels.size())
            showGroup(index);
        else
            editMetadataAction();
    });
    auto* top = new QHBoxLayout;
    top->setContentsMargins(look::kMargin, look::kMargin, look::kMargin, look::kMargin);
    top->addWidget(m_groupPopUp);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addLayout(top);
    column->addWidget(m_container, 1);
    column->addWidget(m_editBar = makeBar());

    // The button bar must exist by now, because loading ends in `announceEdits`, which sets its
    // visibility.
    reloadMetaSchema();
    setupNotifications();
}

QWidget* DXMetaViewController::makeBar()
{
    auto* undo = new QPushButton(LocalizedString("meta.undo"));
    auto* save = new QPushButton(LocalizedString("meta.save"));
    save->setDefault(true);
    // Undo keeps no history: it fills the panels afresh from the assets, which drops everything
    // typed since.
    connect(undo, &QPushButton::clicked, this, &DXMetaViewController::loadMetaWithSelectedItems);
    connect(save, &QPushButton::clicked, this, &DXMetaViewController::saveMetaToServer);

    auto* bar = new ControlBar(Qt::TopEdge);
    bar->row()->addStretch();
    bar->row()->addWidget(undo);
    bar->row()->addWidget(save);
    bar->hide();
    return bar;
}

void DXMetaViewController::setupNotifications()
{
    followSelection(
        this, [this] { searchItemSelectionChanged(); }, [this] { load({}); });
    NOTI_SEARCH_ITEMS_UPDATED.observe(this, [this] { searchItemsUpdated(); });
    NOTI_METADATA_VIEW_GROUP_CHANGED.observe(this, [this] { reloadMetaSchema(); });
}

void DXMetaViewController::reloadMetaSchema()
{
    // Both lists hold plain pointers to panels that are deleted with their pages below, so they
    // are emptied first. Unsaved edits go with the panels.
    m_filledPanels.clear();
    m_panels.clear();
    m_groupPopUp->clear();
    while (m_container->count() > 0)
        delete m_container->widget(0);

    for (const DXMetaGroup& group : DXMetaViewManager::sharedManager().metaGroups()) {
        auto* panel = new DXMetaGroupViewController(group);
        connect(panel, &DXMetaGroupViewController::valueChanged, this, &DXMetaViewController::announceEdits);
        m_panels << panel;
        m_container->addWidget(makePage(panel));
        m_groupPopUp->addItem(group.name);
    }
    m_groupPopUp->insertSeparator(m_groupPopUp->count());
    m_groupPopUp->addItem(LocalizedString("meta.edit.view"));

    loadMetaWithSelectedItems();
    showGroup(preferences::selectedMetaGroupIndex());
}

void DXMetaViewController::showGroup(int index)
{
    if (index < 0 || index >= m_panels.size())
        index = 0;
    preferences::selectedMetaGroupIndex.set(index);
    // With no groups the popup holds the separator and the editor's entry, so index 2 - 1 = 1
    // selects that entry. Otherwise a stored index that is out of range, say 5 of 3 groups, has
    // become 0 above.
    m_groupPopUp->setCurrentIndex(m_panels.isEmpty() ? m_groupPopUp->count() - 1 : index);
    m_container->setCurrentIndex(index);
    fillCurrentPanel();
}

void DXMetaViewController::editMetadataAction()
{
    // Choosing the editor's entry left the popup on it; this puts it back on the group that is
    // shown.
    showGroup(m_container->currentIndex());
    saveMetaToServer(); // The panels are rebuilt when the editor closes.
    (new DXMetaPropertyPanel(m_container->currentIndex()))->begin(this);
}

void DXMetaViewController::loadMetaWithSelectedItems()
{
    load(content::selectedItems());
}

void DXMetaViewController::load(const ThumbnailItemList& items)
{
    m_library = DXAppData::sharedData().currentLibrary();
    m_items = items;
    m_hasSentEdits = false;
    // Panels that are not refilled still hold values of the earlier selection. Taking them out of
    // this set keeps `modifiedValues` from reading them.
    m_filledPanels.clear();
    fillCurrentPanel();
    announceEdits();
}

void DXMetaViewController::fillCurrentPanel()
{
    DXMetaGroupViewController* panel = m_panels.value(m_container->currentIndex());
    // While the page is hidden nothing is filled; `showEvent` makes up for it. A panel already
    // filled is left alone, so switching groups back and forth keeps what was typed.
    if (!panel || !isVisible() || m_filledPanels.contains(panel))
        return;
    m_filledPanels.insert(panel);
    if (m_items.isEmpty())
        panel->setMetaDictionary(std::nullopt);
    else if (m_items.size() == 1)
        panel->setMetaDictionary(m_items.first()->asset()->metaDataDictionary());
    else
        panel->setMetaDictionary(commonMetaDictionaryWithAssetItems(DXSearchResult::assetsWithItems(m_items)), true);
}

QVariantMap DXMetaViewController::modifiedValues() const
{
    QVariantMap modified;
    for (const DXMetaGroupViewController* panel : m_panels) {
        if (m_filledPanels.contains(panel))
            modified.insert(panel->modifiedValues());
    }
    return modified;
}

void DXMetaViewController::announceEdits()
{
    const bool isModified = !modifiedValues().isEmpty();
    m_editBar->setVisible(isModified);
    (isModified ? NOTI_SEARCH_ITEMS_XMP_META_MODIFIED : NOTI_SEARCH_ITEMS_XMP_META_CANCEL_MODIFIED).post();
}

void DXMetaViewController::searchItemSelectionChanged()
{
    // The same items again count as an update of their data, not as a new selection.
    if (content::selectedItems() == m_items)
        return searchItemsUpdated();
    // The order matters: the save reads `m_items` and the panels, which still belong to the old
    // selection until the load replaces them.
    saveMetaToServer();
    loadMetaWithSelectedItems();
}

void DXMetaViewController::searchItemsUpdated()
{
    // A save ends in this notification too, also a failed one, and must not start the next.
    if (modifiedValues().isEmpty())
        loadMetaWithSelectedItems();
    else if (!m_hasSentEdits)
        saveMetaToServer();
}

void DXMetaViewController::savePendingEdits()
{
    // Testing first avoids the refusal and the reload that `saveMetaToServer` would go through for
    // such a library.
    if (DXAppData::sharedData().isEditableLibrary())
        saveMetaToServer();
}

void DXMetaViewController::saveMetaToServer()
{
    const QVariantMap edits = modifiedValues();
    // The items belong to the library that was current when they were loaded, so after a switch
    // their edits are not sent.
    if (edits.isEmpty() || m_library != DXAppData::sharedData().currentLibrary())
        return;
    if (!changes::checkEditable("meta.update.permission.deny"))
        return loadMetaWithSelectedItems();

    // One update per item, in the order of `m_items`, each worked out from that item's own
    // metadata rather than from the common values on screen.
    QList<QVariantMap> updates;
    for (const ThumbnailItemPtr& item : m_items)
        updates << updateWithModifiedValues(edits, item->asset()->metaDataDictionary());
    // Set before the request, so that the notification at its end finds it. It holds until the
    // next `load`; after a failure the edits stay in the panels, and the save button can send them
    // again.
    m_hasSentEdits = true;
    // The copies of the edits and items are compared with the state at the time of the answer. If
    // "A" was sent and the field now says "AB", the two differ and the panels are not reloaded.
    changes::setEachMetadata(m_items, updates, this, [this, edits, items = m_items](const Result<>& outcome) {
        if (!outcome)
            return;
        // What was typed while the request was under way stays, to be saved in its turn.
        if (items == m_items && modifiedValues() == edits)
            loadMetaWithSelectedItems();
        NOTI_SEARCH_ITEMS_XMP_META_SAVED.post();
    });
}

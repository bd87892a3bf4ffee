/*
 * Lists the assets chosen for upload and offers to open, reveal, preview and remove them. Keys,
 * double clicks, the context menu and the delete request lead to the same action methods, which
 * read the selection afresh when they run. The items of the model are the one record of what is
 * listed: setAssets replaces them as a whole, and assets reads them back. Removal also goes
 * through setAssets and then emits assetsRemoved, so a listener finds the new list in place.
 */
#include "app/sharing/frameio/UploadAssetList.h"

#include "app/Utils/Commands.h"
#include "app/browser/common/AssetFileActions.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/browser/search/DXThumbnailItem.h"
#include "app/browser/views/AssetItemModel.h"
#include "app/browser/views/DXHybridCell.h"
#include "app/players/quicklook/QuickLookPanel.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Texts.h"
#include "platform/desktop/Desktop.h"

using client::AssetList;
using client::AssetPtr;

namespace sharing {

UploadAssetList::UploadAssetList() : m_model(new AssetItemModel(this))
{
    setAccessibleName(LocalizedString("share.frameio.assets"));
    setModel(m_model);
    setItemDelegate(new DXHybridCell(*m_model, {.marksAreClickable = false}, this));
    setHeaderHidden(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(NoEditTriggers);
    // The hook answers whether the view should still handle the key, so it is the opposite of
    // handleKey's result.
    shouldKeyPress = [this](const QKeyEvent* event) { return !handleKey(*event); };
    connect(this, &QAbstractItemView::doubleClicked, this, &UploadAssetList::openAction);
    connect(this, &DXSlateOutlineView::menuRequested, this, &UploadAssetList::showMenu);
    connect(this, &DXSlateOutlineView::deleteRequested, this, &UploadAssetList::removeFromListAction);
}

void UploadAssetList::setAssets(const AssetList& assets)
{
    ThumbnailItemList items;
    for (const AssetPtr& asset : assets)
        items.append(std::make_shared<DXThumbnailItem>(asset));
    m_model->setItems(items);
}

AssetList UploadAssetList::assets() const
{
    return DXSearchResult::assetsWithItems(m_model->items());
}

AssetList UploadAssetList::selectedAssets() const
{
    AssetList selected;
    for (const int row : selectedRowNumbers())
        selected.append(m_model->itemAt(row)->asset());
    return selected;
}

// Gives true when the key was used here. R needs Control or Shift with it; a plain R is left to
// the view.
bool UploadAssetList::handleKey(const QKeyEvent& event)
{
    if (event.key() == Qt::Key_Space)
        quickLookAction();
    else if (event.matches(QKeySequence::Open))
        openAction();
    else if (event.key() == Qt::Key_R && event.modifiers().testAnyFlags(Qt::ControlModifier | Qt::ShiftModifier))
        revealInFinderAction();
    else
        return false;
    return true;
}

void UploadAssetList::showMenu(const QPoint& globalPosition)
{
    const AssetList selected = selectedAssets();
    if (selected.isEmpty())
        return;
    // popup returns while the menu is still open, so the menu lives on the heap and deletes itself
    // when it closes.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const auto add = [&](const QString& title, void (UploadAssetList::*action)(), bool isEnabled) {
        menu->addAction(title, this, action)->setEnabled(isEnabled);
    };
    // Opening and revealing work on a single asset. With several selected those entries are shown
    // disabled, while Quick Look and removal still apply.
    const bool isOne = selected.size() == 1;
    add(commands::title(CommandId::Open), &UploadAssetList::openAction, isOne);
    QMenu* openWith = menu->addMenu(commands::title(CommandId::OpenWith));
    openWith->setEnabled(isOne);
    // The submenu is built for one particular asset, so with several selected it stays empty and
    // disabled.
    if (isOne)
        browser::fillOpenWithMenu(*openWith, selected.first());
    add(commands::title(CommandId::QuickLook), &UploadAssetList::quickLookAction, true);
    menu->addSeparator();
    add(commands::title(CommandId::Reveal), &UploadAssetList::revealInFinderAction, isOne);
    add(LocalizedString("share.frameio.reveal.preview"), &UploadAssetList::revealPreviewFileInFinderAction, isOne);
    menu->addSeparator();
    add(LocalizedString("share.frameio.remove.from.list"), &UploadAssetList::removeFromListAction, m_allowsRemoval);
    menu->popup(globalPosition);
}

void UploadAssetList::openAction()
{
    // The count is checked here as well, because double clicks and keys arrive without passing the
    // menu's disabled entries.
    if (const AssetList selected = selectedAssets(); selected.size() == 1)
        browser::openMaster(selected.first(), this);
}

void UploadAssetList::revealInFinderAction()
{
    if (const AssetList selected = selectedAssets(); selected.size() == 1)
        browser::revealMaster(selected.first(), this);
}

void UploadAssetList::revealPreviewFileInFinderAction()
{
    if (const AssetList selected = selectedAssets(); selected.size() == 1)
        browser::revealFile(selected.first()->name(), presentation::mountPreviewPath(selected.first()), this);
}

void UploadAssetList::quickLookAction()
{
    // The command is a toggle: used again while the panel is visible, it closes it, whatever is
    // selected by then.
    if (m_quickLook && m_quickLook->isVisible()) {
        m_quickLook->close();
        return;
    }
    QList<QuickLookPanel::Item> previews;
    // The path is handed over as a function, so mountPreviewPath is not called for the whole
    // selection here but when the function is. The captured asset stays alive as long as that
    // function does.
    for (const AssetPtr& asset : selectedAssets())
        previews.append({asset->name(), [asset] { return presentation::mountPreviewPath(asset); }});
    if (previews.isEmpty())
        return;
    // The panel is reused while there is one. A new one belongs to the window and so goes away
    // with it.
    if (!m_quickLook)
        m_quickLook = new QuickLookPanel(window());
    m_quickLook->setItems(previews);
    m_quickLook->show();
    m_quickLook->activateWindow();
}

void UploadAssetList::removeFromListAction()
{
    // The delete request comes here without the menu, so its disabled entry is not enough to keep
    // the list unchanged during a run.
    if (!m_allowsRemoval)
        return;
    const AssetList selected = selectedAssets();
    AssetList kept = assets();
    // Compares the asset pointers, which are the same on both sides because both lists are read
    // from the model's items.
    kept.removeIf([&selected](const AssetPtr& asset) { return selected.contains(asset); });
    setAssets(kept);
    // Must follow setAssets: the upload sheet reads assets() in its slot to learn whether the list
    // has become empty.
    emit assetsRemoved();
}

} // namespace sharing

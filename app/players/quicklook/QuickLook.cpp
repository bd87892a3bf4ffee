/*
 * Turns the browser's selection into lists of titled path functions for one panel, and into a list
 * of paths for the slideshow. The constructor binds the three commands with the states that enable
 * them, and subscribes to the events that refresh or close the panel. The panel is made at first
 * need and then reused, so closing it only hides it between uses. Listing a catalog and finding
 * slideshow paths go through dispatch::run, whose second function gets the result of the first.
 */
#include "app/players/quicklook/QuickLook.h"

#include "app/Utils/Commands.h"
#include "app/Utils/DXAppData.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchResult.h"
#include "app/browser/search/SelectionFilters.h"
#include "app/browser/views/ViewHooks.h"
#include "app/players/quicklook/QuickLookPanel.h"
#include "app/players/quicklook/SlideShow.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

using client::AssetPtr;
using client::AssetType;

namespace {

using Items = QList<QuickLookPanel::Item>;

// Empty outside browsing, which leaves all three commands disabled.
ThumbnailItemList browsedItems()
{
    return selection::isBrowsing() ? content::selectedItems() : ThumbnailItemList();
}

// Takes "A.JPG" as well as "a.jpg", but not ".a.jpg". A failed listing is logged and gives an
// empty list, which showCatalog() treats as nothing to show.
Items catalogImages(const AssetPtr& asset)
{
    const QString folder = presentation::mountCatalogPath(asset);
    const Result<QStringList> names = files::list(folder);
    if (!names)
        logLine("get catalog file list error = %@", names.error());
    Items images;
    for (const QString& name : names.valueOr({})) {
        if (!name.startsWith('.') && paths::extension(name).toLower() == u"jpg")
            images.append({name, [=] { return paths::join(folder, name); }});
    }
    return images;
}

CommandState quickLookState()
{
    const ThumbnailItemList items = browsedItems();
    if (items.isEmpty() || !selection::filesReachable(items))
        return false;
    const QString name = selection::singleItemNameFromItems(items);
    return CommandState().titled(items.size() == 1 ? LocalizedString("import.menu.quicklook.single", name)
                                                   : LocalizedString("import.menu.quicklook.multi", items.size()));
}

} // namespace

QuickLook::QuickLook(QWidget& window) : QObject(&window), m_window(window)
{
    bindCommands();
    views::showQuickLook.provide(this, [this](bool wantPreview) { showQuickLookPanel(wantPreview); });
    // A hidden panel stays hidden when the selection changes; only a visible one follows it.
    NOTI_SEARCH_ITEM_SELECTION_CHANGED.observe(this, [this](const ItemSelection& selection) {
        if (m_panel && m_panel->isVisible())
            showSelection(selection.items);
    });
    NOTI_LIBRARY_CONNECTING.observe(this, [this] { closePanel(); });
    NOTI_WINDOWS_CLOSED.observe(this, [this] { closePanel(); });
}

void QuickLook::bindCommands()
{
    commands::bind(
        CommandId::QuickLook, this, [this] { showQuickLookPanel(false); }, quickLookState);
    commands::bind(
        CommandId::ShowCatalog, this, [this] { showCatalog(); },
        [] {
            const ThumbnailItemList items = browsedItems();
            return DXAppData::sharedData().isLocalLibrary() && items.size() == 1 &&
                   items.first()->asset()->hasCatalog();
        });
    commands::bind(
        CommandId::SlideShow, this, [this] { showSlideShow(); },
        [] {
            // Other types in the selection are ignored here. Of the images, one that is not
            // offline is enough, as long as filesReachable() accepts them.
            const ThumbnailItemList images = selection::assetItemsWithType(AssetType::Image, browsedItems());
            return selection::filesReachable(images) && std::ranges::any_of(images, [](const ThumbnailItemPtr& item) {
                       return presentation::online(item->asset()) != presentation::Online::No;
                   });
        });
}

QuickLookPanel& QuickLook::panel()
{
    if (!m_panel)
        m_panel = new QuickLookPanel(&m_window);
    return *m_panel;
}

bool QuickLook::closePanel()
{
    // False too when no panel was made yet, so asking never creates one.
    return m_panel && m_panel->isVisible() && m_panel->close();
}

void QuickLook::raisePanel()
{
    // A visible panel is not activated again, so the browser keeps the focus while the panel
    // follows its selection.
    if (panel().isVisible())
        return;
    panel().show();
    panel().activateWindow();
}

void QuickLook::showQuickLookPanel(bool wantPreview)
{
    // Kept in a member because showSelection() also runs from the selection observer, which has no
    // such argument.
    m_showsPreviews = wantPreview;
    // The same command closes an open panel and opens a closed one.
    if (!closePanel())
        showSelection(content::selectedItems());
}

void QuickLook::showSelection(const ThumbnailItemList& items)
{
    if (items.isEmpty()) {
        closePanel();
        return;
    }
    Items files;
    for (const AssetPtr& asset : DXSearchResult::assetsWithItems(items)) {
        const bool isPreview = m_showsPreviews && asset->type() == AssetType::Video;
        const auto pathOf = isPreview ? presentation::mountPreviewPath : presentation::mountMasterPath;
        // Captures by value, as the function outlives this loop.
        files.append({presentation::fileName(asset), [=] { return pathOf(asset); }});
    }
    panel().setItems(files);
    raisePanel();
}

void QuickLook::showCatalog()
{
    if (closePanel())
        return;
    // The panel is raised only after the listing, so a catalog without pictures opens nothing.
    dispatch::run(
        this, [asset = selection::selectedAssetItem()] { return catalogImages(asset); },
        [this](const Items& images) {
            if (images.isEmpty())
                return;
            panel().setItems(images);
            raisePanel();
        });
}

void QuickLook::showSlideShow()
{
    const ThumbnailItemList images = selection::assetItemsWithType(AssetType::Image, content::selectedItems());
    dispatch::run(
        this, [images] { return DXSearchResult::assetFilePathsWithItems(images); },
        [this](const QStringList& paths) { new SlideShow(paths, &m_window); });
}

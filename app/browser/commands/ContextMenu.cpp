/*
 * Builds the context menu of the result views from command ids, leaving it to each command's own
 * state whether it can run. What is listed depends on the place shown, the kind of library and how
 * many general items are selected. fillContextMenu picks the trash menu or the usual one and ends
 * both with Refresh. Only the entries for a new project and a new group are plain actions, because
 * they carry the items along.
 */
#include "app/Utils/DXCorvixAction.h"
#include "app/browser/commands/BrowserCommands.h"
#include "app/browser/common/SelectionCommand.h"
#include "catalog-client/core/DXProject.h"

namespace browser {
namespace {

using enum CommandId;

/// Items whose command nobody has bound stay hidden, and a menu drops the separators that this leaves over.
void addItems(QMenu& menu, std::initializer_list<CommandId> ids)
{
    for (const CommandId id : ids)
        commands::addToMenu(menu, id);
}

void addSubmenu(QMenu& menu, const QString& titleKey, std::initializer_list<CommandId> ids)
{
    addItems(*commands::addSubmenu(menu, LocalizedString(titleKey)), ids);
}

void addViewingItems(QMenu& menu)
{
    addItems(menu, {Preview, QuickLook, Open, OpenWith, Reveal});
}

// The actions keep their own copy of the items, since they run after this function has returned.
// Each of the two is left out while its action has no provider.
void addNewItems(QMenu& menu, const ThumbnailItemList& items)
{
    QMenu* submenu = commands::addSubmenu(menu, LocalizedString("browser.menu.new"));
    if (DXCorvixAction::newProjectActionWithItems.isProvided()) {
        submenu->addAction(LocalizedString("browser.menu.new.project"),
                           [items] { DXCorvixAction::newProjectActionWithItems(items); });
    }
    if (DXCorvixAction::newGroupActionWithItems.isProvided()) {
        QAction* group = submenu->addAction(LocalizedString("browser.menu.new.group"), [items] {
            // A group takes just the general items, while a new project is given the whole
            // selection.
            DXCorvixAction::newGroupActionWithItems(selection::generalItemsFromItems(items));
        });
        // A group needs a project as the subject of the search, and something other than live
        // folders selected. Otherwise the entry is grey, not missing.
        group->setEnabled(DXSearchCache::sharedCache().subject<client::ProjectPtr>() &&
                          !selection::isOnlyLiveFolderSelected(items));
    }
    addItems(*submenu, {NewLiveFolder});
}

void addHandOffItems(QMenu& menu)
{
    addSubmenu(menu, "browser.menu.sendto",
               {SendToFCPX, SendToFCPXWithPreviewFiles, SendToFCPXTogetherPreviewFiles, SendToFCP7});
    addSubmenu(menu, "browser.menu.export",
               {ExportFCPXML, ExportFCPXMLWithPreviewFiles, ExportFCPXMLTogetherPreviewFiles, ExportFCP7XML,
                ExportPremiereXML, ExportCSV, ExportMetadata});
    addSubmenu(menu, "browser.menu.share", {ShareFrameio, ShareYoutube, ShareMail});
}

void contextMenuForTrash(QMenu& menu)
{
    addViewingItems(menu);
    menu.addSeparator();
    // In a library that is not local, the trash offers the viewing commands and Refresh alone.
    if (isLocalLibrary())
        addItems(menu, {Restore, EmptyTrash});
}

void contextMenuForItems(QMenu& menu, const ThumbnailItemList& items)
{
    // Counts what remains of the selection after the filter for general items. With 0 left,
    // Duplicate is dropped, and ImportFiles is listed only if the library is not local.
    const qsizetype generalCount = selection::generalItemsFromItems(items).size();
    addViewingItems(menu);
    menu.addSeparator();
    addItems(menu, {Flag, Rating, ColorLabel});
    menu.addSeparator();
    addNewItems(menu, items);
    if (generalCount > 0 || !isLocalLibrary())
        addItems(menu, {ImportFiles});
    if (generalCount > 1)
        addItems(menu, {Rename});
    if (generalCount > 0)
        addItems(menu, {Duplicate});
    menu.addSeparator();
    addHandOffItems(menu);
    menu.addSeparator();
    // Workflows and previews are offered for a local library; for another kind, the commands that
    // download media and reveal it take their place.
    if (isLocalLibrary())
        addItems(menu, {RunWorkflow, CreatePreview, CopyPreview});
    else
        addItems(menu, {DownloadMedia, RevealDownloadedMedia});
    menu.addSeparator();
    addItems(menu, {MoveToTrash});
}

} // namespace

// Goes by what the browser is showing, not by the items, to tell whether this is the trash.
void fillContextMenu(QMenu& menu, const ThumbnailItemList& items)
{
    if (isShowingTrash())
        contextMenuForTrash(menu);
    else
        contextMenuForItems(menu, items);
    menu.addSeparator();
    addItems(menu, {Refresh});
}

} // namespace browser

/*
 * Binds the commands for sorting, refreshing, opening, revealing and setting the wallpaper. The
 * sort commands write a preference and show a check mark by comparing with it. The file commands
 * need exactly one selected item whose file is reachable, and then pass its asset to the helpers
 * that look for the master.
 */
#include "app/browser/common/AssetFileActions.h"
#include "app/browser/common/CommonCommands.h"
#include "app/browser/common/SelectionCommand.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/desktop/Desktop.h"

namespace browser {
namespace {

SelectionHandler withMaster(const QObject* owner, FileUse use)
{
    // Taking the first item relies on bindOnSelection, which disables the command while the
    // selection is empty.
    return [owner, use](const ThumbnailItemList& items) { useMaster(items.first()->asset(), owner, use); };
}

bool isOneReachableFile(const ThumbnailItemList& items)
{
    // The count is tested first, so filesReachable is asked about a single item at most.
    return items.size() == 1 && selection::filesReachable(items);
}

CommandState revealState(const ThumbnailItemList& items)
{
    // The title can name the file only when there is exactly one, so the disabled command falls
    // back to the general wording.
    if (!isOneReachableFile(items))
        return CommandState(false).titled(LocalizedString("search.action.revealinfinder"));
    return CommandState().titled(
        LocalizedString("import.menu.revealInFinder", selection::singleItemNameFromItems(items)));
}

void fillOpenWithMenuForSelection(QMenu& menu)
{
    // Reads the selection again when the menu is filled, as it may have changed since the command
    // was validated. Unless one item is selected, the menu is left as it is.
    if (const ThumbnailItemList items = content::selectedItems(); items.size() == 1)
        fillOpenWithMenu(menu, items.first()->asset());
}

// The type comes from the preference alone, as type_identity_t keeps `value` out of the deduction;
// "name" is then converted to that type. The preference is captured by reference and must outlive
// the binding.
template <typename T>
void bindChoice(CommandId id, const QObject* owner, const Preference<T>& preference, std::type_identity_t<T> value)
{
    commands::bind(
        id, owner, [&preference, value] { preference.set(value); },
        [&preference, value] { return CommandState(selection::isBrowsing()).check(preference() == value); });
}

} // namespace

void bindViewingCommands(const QObject* owner)
{
    using enum CommandId;
    bindChoice(SortByName, owner, preferences::sortFieldName, "name");
    bindChoice(SortByFileExtension, owner, preferences::sortFieldName, "fileext");
    bindChoice(SortByDateCreated, owner, preferences::sortFieldName, "createdate");
    bindChoice(SortByDateImported, owner, preferences::sortFieldName, "importdate");
    // Both directions share one boolean preference, so exactly one of the two is checked.
    bindChoice(SortAscending, owner, preferences::sortAscending, true);
    bindChoice(SortDescending, owner, preferences::sortAscending, false);
    // Needs no selection, unlike the file commands below.
    commands::bind(Refresh, owner, reloadLibrary, selection::isBrowsing);

    // Wrapped because FileUse must return a Result; success is reported without learning how the
    // call went.
    const auto showInfo = [](const QString& path) {
        desktop::showFinderGetInfoWithPath(path);
        return Result<>();
    };
    bindOnSelection(
        Open, owner, [owner](const ThumbnailItemList& items) { openMaster(items.first()->asset(), owner); },
        isOneReachableFile);
    commands::bindSubmenu(OpenWith, owner, fillOpenWithMenuForSelection, onSelection(isOneReachableFile));
    bindOnSelection(GetInfo, owner, withMaster(owner, showInfo), isOneReachableFile);
    bindOnSelection(
        Reveal, owner, [owner](const ThumbnailItemList& items) { revealMaster(items.first()->asset(), owner); },
        revealState);
    bindOnSelection(SetAsWallpaper, owner, withMaster(owner, desktop::setWallpaper),
                    [](const ThumbnailItemList& items) {
                        return isOneReachableFile(items) && DXSearchResult::isImageItems(items);
                    });
}

} // namespace browser

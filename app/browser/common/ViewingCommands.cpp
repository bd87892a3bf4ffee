#include "app/Utils/DXFinderMenu.h"
#include "app/browser/common/CommonCommands.h"
#include "app/browser/common/SelectionCommand.h"
#include "app/browser/search/AssetPresentation.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Files.h"
#include "platform/desktop/Desktop.h"

namespace browser {
namespace {

struct Master {
    QString name;
    QString path;
    bool exists = false;
};

/// Looks for the first item's master now: what the menu showed may be out of date.
void findMaster(const ThumbnailItemList& items, const QObject* context, std::function<void(const Master&)> use)
{
    dispatch::run(
        context,
        [asset = items.first()->asset()] {
            const QString path = presentation::mountMasterPath(asset);
            return Master{asset->name(), path, files::exists(path)};
        },
        std::move(use));
}

/// A handler that does something with the master's path, or says why it can't.
SelectionHandler withMaster(const QObject* owner, std::function<Result<>(const QString& path)> use)
{
    return [owner, use](const ThumbnailItemList& items) {
        findMaster(items, owner, [use](const Master& master) {
            if (!master.exists)
                alert("meta.file.not.exist", master.name);
            else if (const Result<> used = use(master.path); !used)
                DXAlertBox::showError(LocalizedString("item.file.use.failed", master.name), used.error());
        });
    };
}

void revealInFinder(const Master& master)
{
    if (master.exists)
        desktop::reveal({master.path});
    else if (master.path.isEmpty())
        alert("item.file.not.found", master.name);
    else
        alert("item.file.not.found.name", master.name, master.path);
}

bool isOneReachableFile(const ThumbnailItemList& items)
{
    return items.size() == 1 && selection::filesReachable(items);
}

CommandState revealState(const ThumbnailItemList& items)
{
    if (!isOneReachableFile(items))
        return CommandState(false).titled(LocalizedString("search.action.revealinfinder"));
    return CommandState().titled(
        LocalizedString("import.menu.revealInFinder", selection::singleItemNameFromItems(items)));
}

void fillOpenWithMenu(QMenu& menu)
{
    // The placeholder goes when the menu is filled anew, and a late answer with it.
    if (const ThumbnailItemList items = content::selectedItems(); items.size() == 1) {
        QAction* placeholder = menu.addAction(LocalizedString("browser.menu.openwith.looking"));
        placeholder->setEnabled(false);
        findMaster(items, placeholder, [&menu, placeholder](const Master& master) {
            if (master.exists)
                DXFinderMenu::fillOpenWithMenu(menu, master.path);
            else
                placeholder->setText(LocalizedString("browser.menu.openwith.offline"));
        });
    }
}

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
    bindChoice(SortAscending, owner, preferences::sortAscending, true);
    bindChoice(SortDescending, owner, preferences::sortAscending, false);
    commands::bind(Refresh, owner, reloadLibrary, selection::isBrowsing);

    const auto showInfo = [](const QString& path) {
        desktop::showFinderGetInfoWithPath(path);
        return Result<>();
    };
    bindOnSelection(Open, owner, withMaster(owner, desktop::open), isOneReachableFile);
    commands::bindSubmenu(OpenWith, owner, fillOpenWithMenu, onSelection(isOneReachableFile));
    bindOnSelection(GetInfo, owner, withMaster(owner, showInfo), isOneReachableFile);
    bindOnSelection(
        Reveal, owner, [owner](const ThumbnailItemList& items) { findMaster(items, owner, revealInFinder); },
        revealState);
    bindOnSelection(SetAsWallpaper, owner, withMaster(owner, desktop::setWallpaper),
                    [](const ThumbnailItemList& items) {
                        return isOneReachableFile(items) && DXSearchResult::isImageItems(items);
                    });
}

} // namespace browser

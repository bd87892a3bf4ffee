/*
 * Carries out the user's changes to the selected assets. Each change first passes mayChange, then
 * goes to AssetOperations for the current library, and ends in the completion made by updating,
 * which reports a failure and brings the page up to date. Follow-up work, such as a notification,
 * new counts or the caller's own callback, runs after that completion has done its part.
 */
#include "app/browser/search/AssetChanges.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXAssetUtil.h"
#include "app/browser/search/DXMediaCountService.h"
#include "app/browser/search/DXSearchCache.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Texts.h"

using namespace client;

namespace changes {
namespace {

AssetOperations operations()
{
    // Made anew for each change, so that it works on the library that is current at that moment.
    return AssetOperations(DXAppData::sharedData().currentLibrary());
}

bool mayChange(const ThumbnailItemList& items, const QString& denialKey)
{
    // An empty selection stops here without a message, as checkEditable is not reached. Callers
    // may use items.first() afterwards.
    return !items.isEmpty() && checkEditable(denialKey);
}

/// Reports a failure and brings the page up to date; then does `succeeded` if all went well.
Completion<> updating(const ThumbnailItemList& items, std::function<void()> succeeded = {})
{
    // Call it when the change starts, not when it ends: it remembers the page shown at that time
    // to tell later whether another has taken its place. The weak pointer does not keep an old
    // page alive.
    DXSearchCache& search = DXSearchCache::sharedCache();
    return [&search, items, succeeded, page = std::weak_ptr(search.searchResult())](const Result<>& outcome) {
        if (!outcome)
            DXAlertBox::showOKAlertBoxWithMessage(outcome.error().description);

        // A page that was loaded meanwhile has records of its own, which may be from before the change.
        if (page.lock() == search.searchResult() && !search.isSearching())
            DXSearchResult::updateItems(items, outcome);
        else
            search.refresh();
        // Last, so that the page is already updated or refreshing when the callback runs. An empty
        // function is allowed and skipped.
        if (outcome && succeeded)
            succeeded();
    };
}

QString roleKey(content::RoleKind kind)
{
    return kind == content::RoleKind::Video ? QStringLiteral("videorole") : QStringLiteral("audiorole");
}

} // namespace

bool checkEditable(const QString& denialKey)
{
    const DXAppData& data = DXAppData::sharedData();
    // Without a library there is nothing to explain, so no message appears; the result alone tells
    // the caller.
    if (data.currentLibrary() && !data.isEditableLibrary())
        DXAlertBox::showOKAlertBoxWithMessage(LocalizedString(denialKey));
    return data.isEditableLibrary();
}

void toggleFlag(const ThumbnailItemList& items)
{
    if (!mayChange(items, "meta.flag.permission.deny"))
        return;
    const AssetList assets = DXSearchResult::assetsWithItems(items);
    // The whole selection gets one new value, the opposite of its common state, so a mixed
    // selection ends up uniform.
    operations().updateAssetsFlagged(assets, !DXAssetUtil::flaggedFromAssets(assets), nullptr,
                                     [update = updating(items)](const Result<>& outcome) {
                                         update(outcome);
                                         // Runs whatever the outcome, after the page has been
                                         // dealt with.
                                         DXMediaCountService::sharedService().updateFlag();
                                     });
}

void setRating(const ThumbnailItemList& items, int rating)
{
    if (!mayChange(items, "meta.rating.permission.deny"))
        return;
    // A single item that already has this rating needs no update. Several are sent without a look
    // at their ratings, which may differ.
    if (items.size() > 1 || items.first()->asset()->rating() != rating)
        operations().updateAssetsRating(DXSearchResult::assetsWithItems(items), rating, nullptr, updating(items));
}

void setColorLabel(const ThumbnailItemList& items, ColorLabel color)
{
    if (mayChange(items, "meta.color.permission.deny"))
        operations().updateAssetsColor(DXSearchResult::assetsWithItems(items), color, nullptr, updating(items));
}

void setRole(const ThumbnailItemList& items, content::RoleKind kind, const QString& value)
{
    if (!mayChange(items, "meta.rename.permission.deny"))
        return;
    // Passed on as the success callback, so nothing is announced if the update fails. The notice
    // uses the short key, while the asset stores the value under roleKeyPath.
    const auto announce = [kind, value] { NOTI_ROLES_META_UPDATED.post({{roleKey(kind), value}}); };
    operations().updateAssets(DXSearchResult::assetsWithItems(items), QVariantMap{{roleKeyPath(kind), value}}, nullptr,
                              updating(items, announce));
}

void rename(const ThumbnailItemList& items, const QStringList& names, std::function<void()> succeeded)
{
    if (!mayChange(items, "meta.rename.permission.deny"))
        return;
    // One map for each name, in the order of the names, so they have to be in the order of the
    // items.
    QList<QVariantMap> values;
    for (const QString& name : names)
        values.append({{"name", name}});
    operations().updateAssets(DXSearchResult::assetsWithItems(items), values, nullptr,
                              updating(items, std::move(succeeded)));
}

void setMetadata(const ThumbnailItemList& items, const QVariantMap& values, std::function<void()> succeeded)
{
    // One map for all items, unlike setEachMetadata, which takes a list of them.
    if (mayChange(items, "meta.change.permission.deny"))
        operations().updateAssets(DXSearchResult::assetsWithItems(items), values, nullptr,
                                  updating(items, std::move(succeeded)));
}

void setEachMetadata(const ThumbnailItemList& items, const QList<QVariantMap>& values, const QObject* context,
                     Completion<> finished)
{
    // finished is not called if the change is refused or there are no items, so callers can't
    // count on it to end a waiting state.
    if (!mayChange(items, "meta.change.permission.deny"))
        return;
    operations().updateAssets(
        DXSearchResult::assetsWithItems(items), values, nullptr,
        [update = updating(items), caller = dispatch::Recipient(context), finished](const Result<>& outcome) {
            update(outcome);
            // The page is updated even if the context has gone meanwhile; only the caller's
            // callback depends on it, as it may use the destroyed object.
            if (caller.isAlive())
                finished(outcome);
        });
}

void editList(const ThumbnailItemList& items, const QString& key, std::function<QStringList(QStringList)> edit,
              const QObject* context, Completion<> finished)
{
    if (!mayChange(items, "meta.change.permission.deny"))
        return;
    // Same order as in setEachMetadata: first the page, then the caller if it still exists. The
    // new values come from edit, which AssetOperations receives instead of finished maps.
    operations().editList(
        DXSearchResult::assetsWithItems(items), key, std::move(edit), nullptr,
        [update = updating(items), caller = dispatch::Recipient(context), finished](const Result<>& outcome) {
            update(outcome);
            if (caller.isAlive())
                finished(outcome);
        });
}

QString roleKeyPath(content::RoleKind kind)
{
    // For Video this gives fcpx.com_apple_role.videorole.
    return "fcpx.com_apple_role." + roleKey(kind);
}

} // namespace changes

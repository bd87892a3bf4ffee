/*
 * Ties commands to the current selection and answers questions about the library on show. The
 * selection is fetched anew at each validation and each run, so nothing is kept between the two.
 */
#include "app/browser/common/SelectionCommand.h"

#include "app/Utils/DXAppData.h"

namespace browser {

commands::Validator onSelection(SelectionValidator validator)
{
    return [validator = std::move(validator)] {
        const ThumbnailItemList items = content::selectedItems();
        // The validator is called for an empty selection too, so it must cope with an empty list.
        CommandState state = validator ? validator(items) : true;
        // Narrows the validator's answer: it can disable the command further but not enable it
        // here.
        state.enabled &= !items.isEmpty() && selection::isBrowsing();
        return state;
    };
}

void bindOnSelection(CommandId id, const QObject* owner, SelectionHandler handler, SelectionValidator validator)
{
    commands::bind(
        id, owner, [handler = std::move(handler)] { handler(content::selectedItems()); },
        onSelection(std::move(validator)));
}

bool isShowingTrash()
{
    return DXSearchCache::sharedCache().searchType() == SearchKind::Trash;
}

bool isLocalLibrary()
{
    return DXAppData::sharedData().isLocalLibrary();
}

client::LibraryPtr currentLibrary()
{
    return DXAppData::sharedData().currentLibrary();
}

void reloadLibrary()
{
    // A provided reloadAction takes over the whole reload; the search cache is refreshed directly
    // only without one.
    if (content::reloadAction.isProvided())
        content::reloadAction();
    else
        DXSearchCache::sharedCache().refresh();
}

} // namespace browser

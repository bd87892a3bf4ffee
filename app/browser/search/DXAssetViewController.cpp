/*
 * Chooses the message of an empty view, with a failed search's own description going first.
 */
#include "app/browser/search/DXAssetViewController.h"

#include "app/browser/search/DXSearchResult.h"
#include "platform/Texts.h"

QString DXAssetViewController::emptyMessage(const SearchResultPtr& result)
{
    return result && result->error() ? result->error()->description : LocalizedString("search.noitems");
}

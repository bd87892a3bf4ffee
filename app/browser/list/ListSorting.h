#pragma once

#include "app/Utils/Notifications.h"
#include "app/browser/list/DXColumnItem.h"

/// The items in the order of a column. Those that compare equal keep the order that they came in.
ThumbnailItemList sortedItems(const ThumbnailItemList& items, const DXColumnItem& column, Qt::SortOrder order);

#pragma once

#include "app/browser/search/DXSearchResult.h"

/// Result pages without a server.
namespace samples {

/// A made-up landscape, different for each number.
QImage landscape(int number, const QSize& size = {300, 169});

/// An item whose record is these fields, laid over those of a movie.
ThumbnailItemPtr item(QVariantMap fields);

/// "Clip 1", "Clip 2" and so on.
ThumbnailItemList clips(int count, int first = 1);

/// A day's shoot: every kind of asset and every mark, with thumbnails in the cache.
ThumbnailItemList shoot();

/// Page `number` of `count`.
SearchResultPtr page(const ThumbnailItemList& items, int number = 1, int count = 1);

QStringList names(const ThumbnailItemList& items);

} // namespace samples

#pragma once

#include "catalog-client/core/Models.h"

#include <functional>

class QKeyEvent;
class QMimeData;

/// How a program wants its result views. The default is the desktop application's.
struct ViewOptions {
    /// Whether a click on a flag or on the stars changes them.
    bool marksAreClickable = true;

    bool namesAreEditable = true;

    /// A later page is appended to those before it, and a marker at the end offers the next (see `loadMore`).
    bool accumulatesPages = false;

    /// The selection that a new page keeps is announced again, for those who start afresh on each page.
    bool announcesKeptSelection = false;

    /// When set, thumbnails carry lights for "online" and "the preview movie is ready". Must be quick.
    std::function<bool(const client::AssetPtr&)> isPreviewReady;

    /// When set, hybrid rows are compact, with this one line of information.
    std::function<QString(const client::AssetPtr&)> shortInfo;

    /// When set, hybrid rows give the rating as this short text in place of the stars.
    std::function<QString(const client::AssetList&)> ratingText;

    /// When set, it sees each key first; false swallows the key.
    std::function<bool(QKeyEvent*)> shouldKeyPress;

    /// When set, it takes a permitted drop in place of the import.
    std::function<void(const QMimeData&)> takeDrop;
};

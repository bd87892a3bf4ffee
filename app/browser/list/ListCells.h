#pragma once

#include "app/Utils/Notifications.h"
#include "app/browser/list/DXColumnItem.h"

#include <QColor>

/// What a cell of the list says. The stars, the flag, the label and the extension are drawn from the asset itself.
struct ListCell {
    ListCell(QString text = {}, QString icon = {}, QColor color = {})
        : text(std::move(text)), icon(std::move(icon)), color(color)
    {}

    QString text;
    QString icon;
    QColor color; ///< Valid when the cell warns of something.
};

ListCell listCell(const DXThumbnailItem& item, const DXColumnItem& column);

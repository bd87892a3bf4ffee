#pragma once

#include "app/Utils/Notifications.h"

class QMimeData;
class QWidget;

namespace views {

/// Drags the items out of a view: their preview files while Shift is held, else their masters.
void dragItems(QWidget& source, const ThumbnailItemList& items);

/// Whether a drag from another program is welcome: files are, and FCPXML is while a live folder is selected.
bool acceptsDrop(const QMimeData& data);

/// Whether the open library takes new media; if not, an alert says so.
bool checkCreatable();

/// Starts the import of what was dropped, or says in an alert why the library can't take it.
void importDrop(const QMimeData& data);

} // namespace views

#pragma once

#include "app/Utils/Notifications.h"
#include "app/browser/common/CommonCommands.h"

class QMenu;

/// The browser's commands, one file to a family. Each stays bound for as long as `owner` lives.
namespace browser {

void bindMarkingCommands(const QObject* owner); ///< Flag, rating, colour label, roles.
void bindEditingCommands(const QObject* owner); ///< Rename, duplicate, import and export of metadata.
void bindPreviewCommands(const QObject* owner); ///< Making and copying previews, making catalogs.
void bindJobCommands(const QObject* owner);     ///< Run a workflow, scan a live folder.

/// Trash, restore, empty the trash; and Delete, while the focus is in `results`.
void bindTrashCommands(const QObject* owner, const QWidget* results);

inline void bindCommands(const QObject* owner, const QWidget* results)
{
    bindViewingCommands(owner);
    bindMarkingCommands(owner);
    bindEditingCommands(owner);
    bindPreviewCommands(owner);
    bindJobCommands(owner);
    bindHandOffCommands(owner);
    bindTrashCommands(owner, results);
}

/// Lists the commands that suit the selected items, where they lie, and the kind of library.
void fillContextMenu(QMenu& menu, const ThumbnailItemList& items);

} // namespace browser

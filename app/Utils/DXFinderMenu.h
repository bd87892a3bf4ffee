#pragma once

#include <QString>

class QMenu;

namespace DXFinderMenu {

/// Makes `menu` the Open With menu of a file: the applications that can open it, which arrive from the background, and
/// an item for choosing another.
void fillOpenWithMenu(QMenu& menu, const QString& path);

/// Shows a file or folder in the file manager, and tells the user when the desktop could not, naming it by `name`
/// or else by its file name. Returns at once.
void reveal(const QString& path, const QString& name = {});

} // namespace DXFinderMenu

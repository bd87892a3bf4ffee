#pragma once

#include <QString>

class QMenu;

namespace DXFinderMenu {

/// Makes `menu` the Open With menu of a file: the applications that can open it, which arrive from the background, and
/// an item for choosing another.
void fillOpenWithMenu(QMenu& menu, const QString& path);

} // namespace DXFinderMenu

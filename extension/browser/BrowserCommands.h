#pragma once

#include <functional>

class QMenu;
class QWidget;

namespace extension {

/// Lays a view over the results, until it is deleted.
using OverlayHost = std::function<void(QWidget* overlay)>;

/// Gives the browser its context menu, its drags and its hand-offs to the editor, for as long as it lives.
void bindBrowserCommands(QWidget& view, OverlayHost showOverlay);

/// Lists what can be done with the selected assets.
void fillContextMenu(QMenu& menu);

} // namespace extension

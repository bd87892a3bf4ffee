#pragma once

#include <functional>

class QWidget;

/// Wraps the content of an inspector page so that it scrolls up and down, over the inspector's own background.
QWidget* makeInspectorPage(QWidget* content);

/// Calls `changed` whenever `content::selectedItems` may have changed, and `closed` when the library goes away.
void followSelection(const QWidget* page, const std::function<void()>& changed, const std::function<void()>& closed);

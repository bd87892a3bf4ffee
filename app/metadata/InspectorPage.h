#pragma once

class QWidget;

/// Wraps the content of an inspector page so that it scrolls up and down, over the inspector's own background.
QWidget* makeInspectorPage(QWidget* content);

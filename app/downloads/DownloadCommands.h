#pragma once

class QWidget;

/// Binds the commands that download the selection, show a downloaded file and open the list; and keeps the toolbar's
/// progress bar current. All for as long as `window` lives.
void bindDownloadCommands(QWidget* window);

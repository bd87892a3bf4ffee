#pragma once

#include "app/PreferencePanes.h"

#include <QDialog>

class ContentSwap;
class QListWidget;
class QScrollArea;

/// A list of panes beside the chosen one. Every change takes effect at once, so there is nothing to confirm.
class PreferencesWindow : public QDialog {
    Q_OBJECT
public:
    /// Shows the owner's one preferences window, or brings it forward.
    static PreferencesWindow* open(const PreferencePanes& panes, QWidget* owner);

    /// Shows the pane at once; a pane chosen in the list fades in.
    void showPane(PanePlace place);

private:
    PreferencesWindow(const PreferencePanes& panes, QWidget* owner);

    QListWidget* m_list;
    QScrollArea* m_area;
    ContentSwap* m_swap;
};

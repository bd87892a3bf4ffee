#pragma once

#include "app/Utils/Notifications.h"

class QuickLookPanel;

/// Quick Look, the still catalog and the slideshow of the browser's selection: their commands, and which files they
/// show.
class QuickLook : public QObject {
public:
    /// Belongs to the window, over which its own appear.
    explicit QuickLook(QWidget& window);

private:
    void bindCommands();

    /// Closes the panel, and says whether it was open.
    bool closePanel();
    void showQuickLookPanel(bool wantPreview);
    void showSelection(const ThumbnailItemList& items);
    void showCatalog();
    void showSlideShow();
    QuickLookPanel& panel();
    void raisePanel();

    QWidget& m_window;
    QuickLookPanel* m_panel = nullptr;
    bool m_showsPreviews = false;
};

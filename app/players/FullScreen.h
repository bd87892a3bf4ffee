#pragma once

#include <QWidget>

/// A window that borrows a player's surface to fill the screen with it, and gives it back when it is closed.
class FullScreen : public QWidget {
public:
    /// The surface is the first thing in its parent's box layout.
    explicit FullScreen(QWidget& surface);

    void toggle();

protected:
    void closeEvent(QCloseEvent*) override;

private:
    QWidget& m_surface;
};

#pragma once

#include <QWidget>

/// A window that borrows a player's surface to fill the screen with it, and gives it back when it is closed. It gives
/// way to any other window of the program that comes forward, such as an annotation's editor or an alert, which would
/// otherwise be out of sight behind it.
class FullScreen : public QWidget {
public:
    /// The surface is the first thing in its parent's box layout.
    explicit FullScreen(QWidget& surface);

    void toggle();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent*) override;

private:
    QWidget& m_surface;
    bool m_isGivingWay = false; ///< The window that came forward keeps the focus.
};

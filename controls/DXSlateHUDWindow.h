#pragma once

#include <QWidget>

/// A small window that floats above its owner's, such as the timecode or the tag list. Closing only hides it.
class DXSlateHUDWindow : public QWidget {
    Q_OBJECT
public:
    explicit DXSlateHUDWindow(const QString& title, QWidget* owner = nullptr);

    /// On by default.
    void setForceCloseWhenEscape(bool closes) { m_closesOnEscape = closes; }

    /// Shows the window, or closes it when it is visible.
    void toggle();

signals:
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_closesOnEscape = true;
};

#pragma once

#include "controls/DXSlateHUDWindow.h"

class DXSlateLabel;

/// The floating window with the name of what is shown, and its timecode as large as fits. Opening and closing it set
/// `preferences::displayTimecodeViewer`; merely hiding it does not.
class DXTimeCodeWindow : public DXSlateHUDWindow {
    Q_OBJECT
public:
    explicit DXTimeCodeWindow(QWidget* owner);

    void setTitle(const QString& title);
    void updateTimeCode(const QString& text);
    const QString& timeCodeString() const { return m_timeCode; }

    /// Leaves the keyboard with the player.
    void showWindow();

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DXSlateLabel* m_title;
    QString m_timeCode;
};

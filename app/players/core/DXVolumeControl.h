#pragma once

#include <QWidget>

class DXSlateRokButton;

/// A speaker that mutes, and five bars that set the level. Only the user's changes are signalled.
class DXVolumeControl : public QWidget {
    Q_OBJECT
public:
    explicit DXVolumeControl(QWidget* parent = nullptr);

    double volume() const { return m_volume; } ///< From 0 to 1.
    void setVolume(double volume);
    bool muted() const { return m_muted; }
    void setMuted(bool muted);

signals:
    void changedVolume(double volume);
    void changedMuted(bool muted);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QRect barsRect() const;
    void chooseVolume(double volume);
    void toggleMuted();

    DXSlateRokButton* m_speaker;
    double m_volume = 0;
    bool m_muted = false;
};

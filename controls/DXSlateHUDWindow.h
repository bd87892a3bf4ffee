#pragma once

#include <QWidget>

#include <functional>
#include <optional>

/// A small window that floats above its owner's, such as the timecode or the tag list. Closing only hides it.
/// It opens beside its owner, on the screen's free area and clear of the owner's other floating windows, or where the
/// user last left it.
class DXSlateHUDWindow : public QWidget {
    Q_OBJECT
public:
    /// Where windows keep their places between runs, given once by the program; without it they keep none.
    struct PlaceStore {
        std::function<std::optional<QRect>(const QString& name)> load;
        std::function<void(const QString& name, const QRect& frame)> save;
    };
    static void setPlaceStore(PlaceStore store);

    explicit DXSlateHUDWindow(const QString& title, QWidget* owner = nullptr);
    ~DXSlateHUDWindow() override;

    /// On by default.
    void setForceCloseWhenEscape(bool closes) { m_closesOnEscape = closes; }

    /// The name under which the window's place is kept; none keeps it only while the program runs.
    void setFrameAutosaveName(const QString& name) { m_autosaveName = name; }

    /// Shows the window, or closes it when it is visible.
    void toggle();

signals:
    void closed();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void place();
    void keepPlace();

    bool m_closesOnEscape = true;
    bool m_isPlaced = false;
    QString m_autosaveName;
};

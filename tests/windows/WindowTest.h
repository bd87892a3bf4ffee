#pragma once

#include "controls/Presenter.h"
#include "controls/Sheet.h"
#include "platform/desktop/Desktop.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QMenu>

#include <deque>

namespace support {

/// Stands in for the user before alerts and file choosers: records them, and gives the answers that were lined up.
class RecordingPresenter : public Presenter {
public:
    /// Lines up an answer. Without one, an alert is answered with OK and a chooser is cancelled.
    void willAnswer(AlertButton button, bool checked = false) { m_answers.push_back({button, checked}); }
    void willChoose(const QStringList& paths) { m_choices.push_back(paths); }

    /// Waits for the oldest alert not yet taken, and gives its message; fails the test when none comes.
    QString takeAlert();

    QList<Alert> alerts;
    QList<FileRequest> fileRequests;

    void present(const Alert& alert, std::function<void(AlertAnswer)> answered) override;
    void choose(const FileRequest& request, std::function<void(QStringList)> chosen) override;

private:
    std::deque<AlertAnswer> m_answers;
    std::deque<QStringList> m_choices;
};

/// Stands in for the desktop: nothing is started, revealed or shown, and whatever is handed over succeeds.
class RecordingDesktop : public desktop::Session {
public:
    QList<Command> launched; ///< Handed over or launched.
    QStringList revealed;
    QList<desktop::Notice> notices;

    Result<> launch(const Command& command) override;
    void handOver(const Command& command, Completion<> done) override;
    void showInFileManager(const QString& method, const QStringList& paths, Completion<> done) override;
    void notify(const desktop::Notice& notice) override;
};

/// The base of window tests: the look is installed, and alerts, choosers and the desktop are recorded.
class WindowTest : public testing::Test {
protected:
    WindowTest();
    ~WindowTest() override;

    RecordingPresenter presenter;
    RecordingDesktop desktopSession;
};

/// Shows a window, active, at the size given or its own.
void showWindow(QWidget* window, const QSize& size = {});

/// Saves the widget as "build/screens/<name>.png", or "<name>@2x.png" at a device pixel ratio of 2, once no fade runs.
void savePicture(QWidget* widget, const QString& name);

/// Shows an alert that `presenter` recorded as the user would see it, over `parent`, saves its picture as
/// `savePicture` does, and closes it.
void savePictureOfAlert(Alert alert, QWidget* parent, const QString& name);

/// The smallest screen that a user is likely to have. The tests of a suite whose name ends in "OnSmallScreen" run on
/// a screen of this size, the others on one of 1920x1080.
inline constexpr QSize kSmallScreen(1280, 720);

/// Saves the whole screen as the user sees it, with each window on it in its place, as "build/screens/<name>.png".
void saveScreen(const QString& name);

/// Whether the whole of the window, its frame too, lies on its screen's free area.
bool isOnScreen(const QWidget* window);

/// Whether the whole of the widget is on the screen, where the user can reach it.
bool isReachable(const QWidget* widget);

/// Whether the widget goes by this name: as its object name, accessible name, text, placeholder or tool tip.
bool isCalled(const QWidget* widget, const QString& name);

/// The first visible control of a type below `root`, with that name when one is given; null when there is none.
template <typename T = QWidget>
T* findControl(const QWidget* root, const QString& name = {})
{
    for (T* control : root->findChildren<T*>()) {
        if (control->isVisibleTo(root) && (name.isEmpty() || isCalled(control, name)))
            return control;
    }
    return nullptr;
}

/// Clicks a button once it is there and enabled; fails the test when it never is.
void click(const QWidget* root, const QString& name);

/// Replaces the text of a field by typing. An empty name means the first field.
void fill(const QWidget* root, const QString& name, const QString& text);

/// The visible item with this title, at any depth, after the menus have validated themselves; null when there is none.
QAction* findMenuItem(QMenu* menu, const QString& title);

/// The windows that are on screen.
QList<QWidget*> visibleWindows();

/// Waits for a window of a type, such as a sheet, to be on screen; null when none comes.
template <typename T = Sheet>
T* waitForWindow()
{
    T* found = nullptr;
    const auto isShown = [&] {
        for (QWidget* window : visibleWindows()) {
            if (T* match = dynamic_cast<T*>(window))
                found = match;
        }
        return found != nullptr;
    };
    EXPECT_TRUE(waitUntil(isShown)) << "The window did not appear";
    return found;
}

} // namespace support

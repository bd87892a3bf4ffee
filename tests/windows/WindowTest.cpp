/*
 * Lets window tests act as the user and keep pictures of what the user would see. The fixture
 * installs recorders in place of the presenter and the desktop, so alerts and file choosers are
 * answered from queues that a test fills beforehand, and commands are noted instead of run.
 * Helpers find controls by name, then click or type into them, waiting for what appears late. The
 * other picture helpers go through savePicture, which waits for fades and layouts before it grabs.
 */
#include "tests/windows/WindowTest.h"

#include "controls/DXSlatePopover.h"
#include "controls/DXViewAnimation.h"
#include "controls/Look.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>

namespace support {

// Each call removes the alert it returns, so repeated calls go through them in order. On a timeout
// the test is marked failed but runs on with an empty message.
QString RecordingPresenter::takeAlert()
{
    if (waitUntil([this] { return !alerts.isEmpty(); }))
        return alerts.takeFirst().message;
    ADD_FAILURE() << "No alert was shown";
    return {};
}

void RecordingPresenter::present(const Alert& alert, std::function<void(AlertAnswer)> answered)
{
    alerts << alert;
    // Each alert uses up one lined-up answer, oldest first. With two alerts and one answer, the
    // second gets OK.
    AlertAnswer answer{AlertButton::OK};
    if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    }
    dispatch::onMain([answered, answer] { answered(answer); });
}

void RecordingPresenter::choose(const FileRequest& request, std::function<void(QStringList)> chosen)
{
    fileRequests << request;
    QStringList paths;
    if (!m_choices.empty()) {
        paths = m_choices.front();
        m_choices.pop_front();
    }
    // What a chooser greys out can't be chosen: the user would have had to cancel.
    if (request.enables && !std::ranges::all_of(paths, request.enables))
        paths.clear();
    dispatch::onMain([chosen, paths] { chosen(paths); });
}

Result<> RecordingDesktop::launch(const Command& command)
{
    launched << command;
    return {};
}

void RecordingDesktop::handOver(const Command& command, Completion<> done)
{
    launched << command;
    if (done)
        dispatch::onMain([done] { done({}); });
}

void RecordingDesktop::showInFileManager(const QString&, const QStringList& paths, Completion<> done)
{
    revealed << paths;
    if (done)
        dispatch::onMain([done] { done({}); });
}

void RecordingDesktop::notify(const desktop::Notice& notice)
{
    notices << notice;
}

WindowTest::WindowTest()
{
    // Numbers and dates then read the same whatever the machine's own locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    look::install();
    Presenter::install(&presenter);
    desktop::Session::install(&desktopSession);
}

WindowTest::~WindowTest()
{
    // The recorders are members and are destroyed after this body, so they must be uninstalled
    // first.
    Presenter::install(nullptr);
    desktop::Session::install(nullptr);
}

void showWindow(QWidget* window, const QSize& size)
{
    if (size.isValid())
        window->resize(size);
    window->show();
    window->activateWindow();
    // A window with a sheet attached need not be active itself.
    EXPECT_TRUE(waitUntil([window] { return window->isActiveWindow() || Sheet::isAttachedTo(window); }));
}

namespace {

void settleLayouts()
{
    // Layouts settle over a few turns: each level of nesting asks the next.
    for (int turn = 0; turn < 4; ++turn)
        QCoreApplication::processEvents();
}

void grabTo(QWidget* widget, const QString& name)
{
    settleLayouts();
    const qreal ratio = widget->devicePixelRatioF();
    const QString scale = ratio > 1 ? QString("@%1x").arg(ratio) : QString();
    EXPECT_TRUE(widget->grab().save(outputPath("screens/" + name + scale + ".png")));
}

} // namespace

void savePicture(QWidget* widget, const QString& name)
{
    // A panel that changes its content fades: the picture is of where it ends.
    EXPECT_TRUE(waitUntil([] { return !DXViewAnimation::isAnimating(); })) << "A fade did not end";
    grabTo(widget, name);
    // TROVANE_SCREENS=minimum also saves each resizable window at the smallest size it allows.
    // Popups and popovers take the size of their content, and a resize closes popovers. Sheets that the user may
    // resize have a size grip.
    QWidget* window = widget->window();
    const auto* dialog = qobject_cast<const QDialog*>(window);
    const bool framed =
        !window->windowFlags().testFlag(Qt::FramelessWindowHint) || (dialog && dialog->isSizeGripEnabled());
    // A minimum of zero in either direction counts as none set, and equal minimum and maximum mean
    // a fixed size; neither gets a second picture.
    const bool resizable = window->isVisible() && window->windowType() != Qt::Popup && framed &&
                           !DXSlatePopover::isAnyOpen() && !window->minimumSize().isEmpty() &&
                           window->minimumSize() != window->maximumSize();
    if (!resizable || !qEnvironmentVariable("TROVANE_SCREENS").split(',').contains("minimum"))
        return;
    const QSize size = window->size();
    // The larger of the two in each direction: a minimum of 400x300 with a hint of 500x200 gives
    // 500x300.
    window->resize(window->minimumSize().expandedTo(window->minimumSizeHint()));
    grabTo(widget, name + "-min");
    window->resize(size);
    settleLayouts();
}

void savePictureOfAlert(Alert alert, QWidget* parent, const QString& name)
{
    alert.parent = parent;
    // The plain Presenter shows a real sheet, where the recording one would only note the alert.
    // The answer is dropped.
    Presenter().present(alert, [](AlertAnswer) {});
    Sheet* shown = nullptr;
    EXPECT_TRUE(waitUntil([&] {
        // A sheet may lie within its parent's window, as the extension's do.
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* sheet = dynamic_cast<Sheet*>(widget);
            if (sheet && sheet != parent && sheet->isVisible() && findControl<QLabel>(sheet, alert.message))
                shown = sheet;
        }
        return shown != nullptr;
    })) << "The alert did not appear";
    if (!shown)
        return;
    savePicture(shown->window(), name);
    shown->done(Sheet::Rejected);
}

// Composes the picture from grabs of each visible window instead of capturing the display. The
// widget it paints on is never shown, so savePicture takes no picture of it at minimum size.
void saveScreen(const QString& name)
{
    // Windows are painted from the back: the main ones, then those that float, then sheets and popups.
    const auto layer = [](const QWidget* window) {
        if (window->windowType() == Qt::Popup)
            return 3;
        if (window->isModal())
            return 2;
        return window->windowType() == Qt::Tool ? 1 : 0;
    };
    QList<QWidget*> windows = visibleWindows();
    // Stable, so windows of one layer keep the order in which Qt lists them.
    std::ranges::stable_sort(windows, {}, layer);
    struct Screen : QWidget {
        QList<QWidget*> windows;
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            painter.fillRect(rect(), QColor(0x30, 0x34, 0x3a));
            for (QWidget* window : windows) {
                // A window manager's frame, plainly, with the window's title where there is room for it.
                const QRect frame = window->frameGeometry().translated(-geometry().topLeft());
                // Global positions become positions in the picture: with the screen at 1920,0, a
                // window at 2000,50 is painted at 80,50.
                const QRect inside = window->geometry().translated(-geometry().topLeft());
                const QRect titleBar(frame.left(), frame.top(), frame.width(), inside.top() - frame.top());
                painter.fillRect(frame, QColor(0x55, 0x5a, 0x62));
                if (titleBar.height() >= painter.fontMetrics().height()) {
                    painter.setPen(Qt::white);
                    painter.drawText(titleBar, Qt::AlignCenter, window->windowTitle());
                }
                painter.drawPixmap(inside.topLeft(), window->grab());
            }
        }
    } screen;
    screen.windows = windows;
    const QScreen* shown = QGuiApplication::primaryScreen();
    screen.setGeometry(shown->geometry());
    savePicture(&screen, name);
}

bool isOnScreen(const QWidget* window)
{
    const QScreen* screen = window->screen();
    return screen && screen->availableGeometry().contains(window->frameGeometry());
}

bool isReachable(const QWidget* widget)
{
    const QScreen* screen = widget->screen();
    return screen && widget->isVisible() &&
           screen->availableGeometry().contains(QRect(widget->mapToGlobal(QPoint()), widget->size()));
}

bool isCalled(const QWidget* widget, const QString& name)
{
    // A property that the widget lacks reads as empty. The match is exact, so the text "&Save"
    // doesn't match "Save".
    return QStringList{widget->objectName(), widget->accessibleName(), widget->toolTip(),
                       widget->property("text").toString(), widget->property("placeholderText").toString()}
        .contains(name);
}

void click(const QWidget* root, const QString& name)
{
    QAbstractButton* button = nullptr;
    // Looked up again on each try, as the button may be created or replaced meanwhile. A failed
    // assertion leaves only this function, and the test runs on.
    ASSERT_TRUE(waitUntil([&] {
        button = findControl<QAbstractButton>(root, name);
        return button && button->isEnabled();
    })) << "No button to click: "
        << qPrintable(name);
    button->click();
}

void fill(const QWidget* root, const QString& name, const QString& text)
{
    // Keys typed during a fade wait for its end, and would come after the text that this sends.
    EXPECT_TRUE(waitUntil([] { return !DXViewAnimation::isAnimating(); })) << "A fade did not end";
    auto* field = findControl<QLineEdit>(root, name);
    ASSERT_TRUE(field && field->isEnabled()) << "No field to fill: " << qPrintable(name);
    field->setFocus();
    field->selectAll();
    // Clears the field even when the new text is empty.
    QTest::keyClick(field, Qt::Key_Backspace);
    // One key event carries the whole text, so the field handles it as typed input and emits
    // textEdited, which setText wouldn't.
    QKeyEvent typing(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &typing);
}

QAction* findMenuItem(QMenu* menu, const QString& title)
{
    // Menus that fill or enable their items on this signal are up to date before the search.
    emit menu->aboutToShow();
    QAction* found = nullptr;
    for (QAction* item : menu->actions()) {
        if (found || !item->isVisible())
            continue;
        // The part after a tab is the shortcut: "Copy\tCtrl+C" matches "Copy". An item that
        // matches is returned even if it opens a submenu, without a look inside.
        if (item->text().section('\t', 0, 0) == title)
            found = item;
        else if (item->menu())
            found = findMenuItem(item->menu(), title);
    }
    return found;
}

QList<QWidget*> visibleWindows()
{
    QList<QWidget*> windows = QApplication::topLevelWidgets();
    windows.removeIf([](const QWidget* window) { return !window->isVisible(); });
    return windows;
}

} // namespace support

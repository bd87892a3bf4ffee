/*
 * Fills in what an alert or a file request leaves open, such as its parent window, and hands it to
 * the current Presenter. The message functions end in show, which supplies the title and the
 * parent; chooseFiles goes to the Presenter by itself. Answers come back through callbacks, which
 * run only if the context is still alive at that time.
 */
#include "app/Utils/DXAlertBox.h"

#include "app/Utils/AppProfile.h"
#include "platform/Dispatch.h"
#include "platform/Process.h"
#include "platform/Texts.h"

namespace {

// A modal widget comes first, as it blocks input to the windows beneath it. Without a suitable
// active window the choice falls on appWindow.
QWidget* frontWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    // Popovers and floating panels come and go, and would take the alert with them.
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() && active->windowType() != Qt::Tool ? active : appWindow();
}

void fillIn(QString& text, const QString& fallback)
{
    if (text.isEmpty())
        text = fallback;
}

} // namespace

void DXAlertBox::showOKAlertBoxWithMessage(const QString& message, const QObject* context,
                                           std::function<void()> dismissed)
{
    show({.message = message, .okTitle = LocalizedString("button.ok")}, context, [dismissed](AlertAnswer) {
        if (dismissed)
            dismissed();
    });
}

int DXAlertBox::refuseToRun(const QString& message)
{
    const auto end = [] { QCoreApplication::exit(EXIT_FAILURE); };
    // A request to terminate ends the loop the same way as dismissing the alert, so both give the
    // failing status.
    processes::onTerminationRequest(end);
    showOKAlertBoxWithMessage(message, nullptr, end);
    // The loop must run for the alert to be answered, and exit takes effect only while it runs.
    return QApplication::exec();
}

void DXAlertBox::showError(const QString& message, const Error& error)
{
    if (!error.isCancelled())
        showOKAlertBoxWithMessage((message + "\n\n" + error.description).trimmed());
}

Completion<> DXAlertBox::errorReporter(const QString& message)
{
    return [message](const Result<>& outcome) {
        if (!outcome)
            showError(message, outcome.error());
    };
}

void DXAlertBox::confirm(const QString& message, const QObject* context, std::function<void()> confirmed,
                         AlertButton defaultButton, const QString& okTitle)
{
    showOKCancelAlertBox({.message = message, .okTitle = okTitle, .defaultButton = defaultButton}, context,
                         [confirmed](AlertAnswer answer) {
                             // The other answers, Escape among them, are dropped without a call.
                             if (answer.button == AlertButton::OK)
                                 confirmed();
                         });
}

void DXAlertBox::showOKCancelAlertBox(Alert alert, const QObject* context, std::function<void(AlertAnswer)> answered)
{
    // Filled in here and not in show, where an empty title means that the button is left out.
    fillIn(alert.okTitle, LocalizedString("button.yes"));
    fillIn(alert.cancelTitle, LocalizedString("button.no"));
    show(std::move(alert), context, std::move(answered));
}

void DXAlertBox::show(Alert alert, const QObject* context, std::function<void(AlertAnswer)> answered)
{
    fillIn(alert.title, AppProfile::current().productTitle);
    alert.parent = alert.parent ? alert.parent : frontWindow();
    // The Recipient stands in for the context, which may be deleted before the answer arrives.
    Presenter::current().present(alert, [recipient = dispatch::Recipient(context), answered](AlertAnswer answer) {
        if (answered && recipient.isAlive())
            answered(answer);
    });
}

void chooseFiles(FileRequest request, const QObject* context, std::function<void(QStringList)> chosen,
                 std::function<void()> cancelled)
{
    // A given parent may be any widget; its window is used.
    request.parent = request.parent ? request.parent->window() : frontWindow();
    Presenter::current().choose(
        request, [recipient = dispatch::Recipient(context), chosen, cancelled](const QStringList& paths) {
            if (!recipient.isAlive())
                return;
            // An empty list means that the user cancelled.
            if (!paths.isEmpty())
                chosen(paths);
            else if (cancelled)
                cancelled();
        });
}

#pragma once

#include "controls/Presenter.h"
#include "platform/Result.h"

class QObject;

/// Alerts, over whichever window is in front. They return at once: what must follow goes in the callback, which is
/// dropped when `context` is gone. The texts are ready ones, not keys. Main thread.
namespace DXAlertBox {

void showOKAlertBoxWithMessage(const QString& message, const QObject* context = nullptr,
                               std::function<void()> dismissed = {});

/// For a program that will not start: runs the main loop for this one alert, and gives the failing exit status.
int refuseToRun(const QString& message);

/// Says what failed, followed by the error's own words. A cancelled operation shows nothing.
void showError(const QString& message, const Error& error);

/// What to hand to work that reports back: on failure, `showError` with this message.
Completion<> errorReporter(const QString& message);

/// A question with Yes and No. `confirmed` runs only for Yes, whose title `okTitle` replaces when it is given.
void confirm(const QString& message, const QObject* context, std::function<void()> confirmed,
             AlertButton defaultButton = AlertButton::OK, const QString& okTitle = {});

/// A question whose every answer matters. Escape answers `Cancel`. Missing titles become the product's name, Yes and
/// No; the other button and the check box appear when they have one.
void showOKCancelAlertBox(Alert alert, const QObject* context, std::function<void(AlertAnswer)> answered);

/// Any alert, with exactly the buttons that it names.
void show(Alert alert, const QObject* context, std::function<void(AlertAnswer)> answered);

} // namespace DXAlertBox

/// Shows a file chooser and returns at once. `chosen` gets at least one path; `cancelled` may be left out.
void chooseFiles(FileRequest request, const QObject* context, std::function<void(QStringList)> chosen,
                 std::function<void()> cancelled = {});

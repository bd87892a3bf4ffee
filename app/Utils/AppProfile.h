#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Result.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

/// What differs between the programs that share this code. The default is the desktop application's; another program
/// changes it first thing in `main`. Words are replaced with `installTextTable`, and alerts with `Presenter::install`.
struct AppProfile {
    /// The title of alerts and user notifications.
    QString productTitle = QStringLiteral("TrovaneDesk");

    /// Where the preferences are stored.
    QString settingsDomain = QStringLiteral("com.ondrix.Trovane-Pro2");

    /// By preference key: defaults of this program's own, and values that hold whatever is stored.
    QVariantMap defaultPreferences;
    QVariantMap fixedPreferences;

    /// Asked, in the background, before a library is opened; an error keeps it closed.
    std::function<Result<>(const client::LibraryPtr&)> checkLibrary;

    /// Tells the user why a library did not open. Without it, an alert does.
    std::function<void(const client::LibraryPtr&, const Error&)> reportLibraryFailure;

    /// The copy on this computer of an asset's preview movie, or empty. It stands in while the package is not mounted.
    /// Called on any thread.
    std::function<QString(const QString& assetID)> downloadedPreviewPath;

    /// The window on which sheets and alerts begin.
    QPointer<QWidget> window;

    static AppProfile& current();
};

/// The program's main window; null before it is built.
inline QWidget* appWindow()
{
    return AppProfile::current().window;
}

/// What a program with windows does as soon as it has its `QApplication`.
void prepareApplication(const QString& name, const QString& version, const QString& desktopFileName);

/// The lock file that the desktop application holds while it runs.
QString applicationLockPath();

/// Shows a window in front of the others, also when it was minimised. Null is fine.
void bringForward(QWidget* window);

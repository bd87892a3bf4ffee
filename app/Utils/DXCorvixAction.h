#pragma once

#include "app/Utils/Hook.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/Preferences.h"

#include <QIcon>

/// The user actions that carry arguments from one feature to another. Each is provided by the feature that owns its
/// sheet or view; those without arguments are commands (`Commands.h`).
namespace DXCorvixAction {

// Provided by the shell.

/// Says in the toolbar what the content area shows.
inline Hook<void(const QString& text, const QIcon& icon)> setSubTitle;

/// Shows a view, such as the device browser, in place of the asset browser; and the asset browser again.
inline Hook<void(QWidget* view)> displayContentIOSView;
inline Hook<void()> displayContentView;
inline Hook<bool()> isDisplayContentView;

/// Shows the downloads' progress in the toolbar, from 0 to 1; nothing hides it.
inline Hook<void(std::optional<double> fraction)> showDownloadProgress;

/// Adds library packages to the list, and opens the first.
inline Hook<void(const QStringList& packageFolders)> openLibraryPackages;

// Provided by the library panels.

/// The completion may be empty. It gets the new library, or null when the user cancelled.
inline Hook<void(std::function<void(client::LibraryPtr)> completion)> newLibraryAction;

/// The items, if any, are moved into the new project or group.
inline Hook<void(const ThumbnailItemList& items)> newProjectActionWithItems;
inline Hook<void(const ThumbnailItemList& items)> newGroupActionWithItems;
inline Hook<void(const SmartMediaBoxPtr& box)> modifySmartMediaBoxAction;

// Provided by the browser.

/// Shows that view and stores its type in the preferences.
inline Hook<void(ContentViewType type)> showContentViewWithTypeAction;

// Provided by the import. The project may be null.
inline Hook<void(const QStringList& paths, const client::ProjectPtr& project)> importOptionActionWithURLs;
inline Hook<void(const QStringList& paths, const client::ProjectPtr& project)> relinkActionWithURLs;
/// Offers to mount a volume of the computer at that address. `asked` runs once the desktop has been asked to.
inline Hook<void(const QString& ipAddress, std::function<void()> asked)> connectToServerAction;

// Provided by the interchange.

/// Offers to import the Final Cut Pro library of an exported document. During start-up it waits for the open library.
inline Hook<void(const QString& path)> openFCPXMLFile;

} // namespace DXCorvixAction

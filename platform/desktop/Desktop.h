#pragma once

#include "platform/Process.h"

#include <QUrl>

/// The user's desktop, reached by the freedesktop conventions. Nothing here waits for another program unless it says
/// so, and no shell ever sees a path.
namespace desktop {

/// Opens a file or a folder with the user's default application. It returns at once; `done` hears on the main thread
/// whether the desktop could open it, such as an error when no application is set up for that kind of file.
void open(const QString& path, Completion<> done = {});

/// Opens an address with the user's default application. It returns at once; `done` hears on the main thread whether
/// the desktop could open it.
void openURL(const QUrl& url, Completion<> done = {});

/// Shows files in the file manager, selected, or else opens the folder of the first. It returns at once; `done`
/// hears on the main thread whether either worked.
void reveal(const QStringList& paths, Completion<> done = {});

/// Shows a file's properties in the file manager.
void showFinderGetInfoWithPath(const QString& path);

/// Opens a new message with the files attached. It returns at once; `done` hears on the main thread whether the mail
/// application could be reached.
void composeMail(const QStringList& attachments, const QString& subject = {}, Completion<> done = {});

/// Asks the desktop to mount a server's volume, such as "smb://nas/media". It returns at once; `done` hears on the
/// main thread whether the volume was mounted.
void showConnectToServerWindow(const QUrl& server, Completion<> done = {});

Result<> setWallpaper(const QString& imagePath);

/// An installed application.
struct Application {
    QString name;
    QString path; ///< Its desktop entry.
    bool isDefault = false;
};

/// The applications that can open a file, the default one first. Waits for the desktop's answer.
QList<Application> applicationsForFile(const QString& path);

/// `application` is a desktop entry or a program. It returns at once; `done` hears on the main thread whether the
/// application could be started with the file.
void openWith(const QString& application, const QString& path, Completion<> done = {});

/// A message in the desktop's notification area.
struct Notice {
    QString application;
    QString title;
    QString message;
    QString actionTitle;             ///< Empty for no button.
    std::function<void()> activated; ///< Called on the main thread when it is clicked.
};

void notify(const Notice& notice);

/// What all of the above comes down to. Tests install one that only records.
class Session {
public:
    virtual ~Session() = default;

    /// Starts a program that lives on by itself.
    virtual Result<> launch(const Command& command);

    /// Runs a program that hands something to the desktop and ends, such as an opener; `done` hears on the main
    /// thread whether it ended well. Nothing waits for it.
    virtual void handOver(const Command& command, Completion<> done);

    /// `method` is one of the FileManager1 interface, such as "ShowItems". `done` hears on the main thread whether
    /// the file manager took the call.
    virtual void showInFileManager(const QString& method, const QStringList& paths, Completion<> done);
    virtual void notify(const Notice& notice);

    static Session& current();

    /// Not owned. Null brings the real one back.
    static void install(Session* session);
};

} // namespace desktop

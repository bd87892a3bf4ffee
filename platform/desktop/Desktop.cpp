#include "platform/desktop/Desktop.h"

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/desktop/NoticeBoard.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace desktop {
namespace {

Session* installedSession = nullptr;

/// An absolute path can't be mistaken for an option.
QString absolute(const QString& path)
{
    return QFileInfo(path).absoluteFilePath();
}

QString addressOf(const QString& path)
{
    return QUrl::fromLocalFile(absolute(path)).toString(QUrl::FullyEncoded);
}

Result<> launch(const QString& program, const QStringList& arguments)
{
    return Session::current().launch({program, arguments});
}

QString nameInDesktopEntry(const QString& path)
{
    for (const QByteArray& line : files::read(path).valueOr({}).split('\n')) {
        if (line.startsWith("Name="))
            return QString::fromUtf8(line.mid(5)).trimmed();
    }
    return paths::stem(path);
}

} // namespace

Result<> open(const QString& path)
{
    RETURN_IF_FAILED(files::attributes(path));
    return launch("xdg-open", {absolute(path)});
}

Result<> openURL(const QUrl& url)
{
    if (url.scheme().isEmpty())
        return Error::posix(EINVAL, "Could not open " + url.toDisplayString());
    return launch("xdg-open", {url.toString(QUrl::FullyEncoded)});
}

void reveal(const QStringList& paths)
{
    if (!paths.isEmpty())
        Session::current().showInFileManager("ShowItems", paths);
}

void showFinderGetInfoWithPath(const QString& path)
{
    Session::current().showInFileManager("ShowItemProperties", {path});
}

Result<> composeMail(const QStringList& attachments, const QString& subject)
{
    QStringList arguments{"--utf8"};
    if (!subject.isEmpty())
        arguments << "--subject" << subject;
    for (const QString& path : attachments)
        arguments << "--attach" << absolute(path);
    return launch("xdg-email", arguments);
}

Result<> showConnectToServerWindow(const QUrl& server)
{
    return launch("gio", {"mount", "--", server.toString(QUrl::FullyEncoded)});
}

Result<> setWallpaper(const QString& imagePath)
{
    // Desktops share no convention for this.
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains("KDE"))
        return launch("plasma-apply-wallpaperimage", {absolute(imagePath)});
    RETURN_IF_FAILED(launch("gsettings", {"set", "org.gnome.desktop.background", "picture-uri", addressOf(imagePath)}));
    return launch("gsettings", {"set", "org.gnome.desktop.background", "picture-uri-dark", addressOf(imagePath)});
}

QList<Application> applicationsForFile(const QString& path)
{
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    const auto outcome =
        Process::run({"gio", {"mime", type}, {{"LC_ALL", "C"}}}, {.timeout = std::chrono::seconds(10)});
    if (!outcome)
        return {};

    // The first line names the default application; the indented ones name all that are registered.
    QList<Application> applications;
    QSet<QString> seen;
    for (const QString& line : QString::fromUtf8(outcome->output).split('\n')) {
        const QString entry = line.section(": ", -1).trimmed();
        if (!entry.endsWith(".desktop") || seen.contains(entry))
            continue;
        seen << entry;
        const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
        if (!file.isEmpty())
            applications << Application{nameInDesktopEntry(file), file, line.startsWith("Default")};
    }
    return applications;
}

Result<> openWith(const QString& application, const QString& path)
{
    if (application.endsWith(".desktop"))
        return launch("gio", {"launch", absolute(application), absolute(path)});
    return launch(application, {absolute(path)});
}

void notify(const Notice& notice)
{
    Session::current().notify(notice);
}

Result<> Session::launch(const Command& command)
{
    return Process::startDetached(command);
}

void Session::showInFileManager(const QString& method, const QStringList& paths)
{
    dispatch::background([method, paths] {
        QStringList addresses;
        for (const QString& path : paths)
            addresses << addressOf(path);
        const QString name = "org.freedesktop.FileManager1";
        QDBusMessage call = QDBusMessage::createMethodCall(name, "/org/freedesktop/FileManager1", name, method);
        call << addresses << QString();
        // Without such a file manager, at least the folder can be opened.
        if (QDBusConnection::sessionBus().call(call, QDBus::Block, 10'000).type() == QDBusMessage::ErrorMessage)
            (void)open(paths::parent(paths.first()));
    });
}

void Session::notify(const Notice& notice)
{
    dispatch::onMain([notice] { NoticeBoard::shared().show(notice); });
}

Session& Session::current()
{
    static Session real;
    return installedSession ? *installedSession : real;
}

void Session::install(Session* session)
{
    installedSession = session;
}

} // namespace desktop

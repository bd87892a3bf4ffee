/*
 * Turns requests to the desktop into commands and D-Bus calls, and passes them to the current
 * `Session`, which is the real one unless another is installed. Helpers that end by themselves go
 * through `handOver`, which reports their exit; programs that live on go through `launch`, which
 * tells only whether they started. Outcomes for a `done` callback pass through `finish`, so they
 * arrive later on the main thread even when a request is refused at once. `applicationsForFile`
 * stands apart: it runs its command directly and waits for the output.
 */
#include "platform/desktop/Desktop.h"

#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/desktop/NoticeBoard.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>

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

/// Hands the outcome to `done`, if there is one, on the main thread and never before the caller has returned.
void finish(const Completion<>& done, Result<> outcome)
{
    if (done)
        dispatch::onMain([done, outcome = std::move(outcome)] { done(outcome); });
}

/// What a handed-over program was given last: the file or address for an opener.
QString lastArgument(const Command& command)
{
    return command.arguments.isEmpty() ? command.program : command.arguments.constLast();
}

/// A handed-over program's exit status as the user would put it. The freedesktop openers end with 2 for a missing
/// file, and with 3 or 4 when no application could take it; other programs have only their own word for it.
Error handOverFailure(const Command& command, int exitStatus)
{
    // Only the xdg tools share these meanings: a `gio` that ends with 2 is reported as a plain
    // failure of `gio`.
    if (!command.program.startsWith("xdg-"))
        return Error{"Desktop", exitStatus, LocalizedString("desktop.failed", paths::fileName(command.program))};
    if (exitStatus == 2)
        return Error::posix(ENOENT, "Could not open " + lastArgument(command));
    return Error{"Desktop", exitStatus, LocalizedString("desktop.no.application")};
}

// Takes the first line that starts with "Name=", which passes over translations such as
// "Name[de]=". A file that can't be read, or has no such line, gives its own name without the
// extension.
QString nameInDesktopEntry(const QString& path)
{
    for (const QByteArray& line : files::read(path).valueOr({}).split('\n')) {
        if (line.startsWith("Name="))
            return QString::fromUtf8(line.mid(5)).trimmed();
    }
    return paths::stem(path);
}

} // namespace

void open(const QString& path, Completion<> done)
{
    // Checking first gives a missing file its precise system error without starting an opener.
    if (const auto found = files::attributes(path); !found)
        return finish(done, found.error());
    Session::current().handOver({"xdg-open", {absolute(path)}}, std::move(done));
}

void openURL(const QUrl& url, Completion<> done)
{
    // The opener also accepts plain paths, so text without a scheme, such as "notes.txt", could be
    // taken for a local file.
    if (url.scheme().isEmpty())
        return finish(done, Error::posix(EINVAL, "Could not open " + url.toDisplayString()));
    Session::current().handOver({"xdg-open", {url.toString(QUrl::FullyEncoded)}}, std::move(done));
}

namespace {

/// Without such a file manager, at least the folder can be opened.
void showInFileManager(const QString& method, const QStringList& paths, Completion<> done)
{
    // The list must not be empty, as the fallback folder is taken from its first path. `done` is
    // called once: here on success, otherwise by `open` with its own outcome.
    Session::current().showInFileManager(method, paths,
                                         [folder = paths::parent(paths.first()), done](const Result<>& shown) {
                                             if (shown)
                                                 return finish(done, {});
                                             open(folder, done);
                                         });
}

} // namespace

void reveal(const QStringList& paths, Completion<> done)
{
    if (paths.isEmpty())
        return finish(done, {});
    showInFileManager("ShowItems", paths, std::move(done));
}

void showFinderGetInfoWithPath(const QString& path)
{
    // Nobody hears of a failure here; the parent folder simply opens instead.
    showInFileManager("ShowItemProperties", {path}, {});
}

void composeMail(const QStringList& attachments, const QString& subject, Completion<> done)
{
    QStringList arguments{"--utf8"};
    if (!subject.isEmpty())
        arguments << "--subject" << subject;
    for (const QString& path : attachments)
        arguments << "--attach" << absolute(path);
    Session::current().handOver({"xdg-email", arguments}, std::move(done));
}

void showConnectToServerWindow(const QUrl& server, Completion<> done)
{
    // The "--" ends the options, so an address that starts with a dash can't be read as one.
    Session::current().handOver({"gio", {"mount", "--", server.toString(QUrl::FullyEncoded)}}, std::move(done));
}

Result<> setWallpaper(const QString& imagePath)
{
    // Desktops share no convention for this.
    if (qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains("KDE"))
        return launch("plasma-apply-wallpaperimage", {absolute(imagePath)});
    // GNOME keeps a separate picture for its dark style, which would go on showing the old one if
    // only the first key were set.
    RETURN_IF_FAILED(launch("gsettings", {"set", "org.gnome.desktop.background", "picture-uri", addressOf(imagePath)}));
    return launch("gsettings", {"set", "org.gnome.desktop.background", "picture-uri-dark", addressOf(imagePath)});
}

QList<Application> applicationsForFile(const QString& path)
{
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    // The C locale keeps the output untranslated, as the word "Default" is looked for below.
    const auto outcome =
        Process::run({"gio", {"mime", type}, {{"LC_ALL", "C"}}}, {.timeout = std::chrono::seconds(10)});
    if (!outcome)
        return {};

    // The first line names the default application; the indented ones name all that are registered.
    QList<Application> applications;
    QSet<QString> seen;
    for (const QString& line : QString::fromUtf8(outcome->output).split('\n')) {
        // Takes what follows the last ": ", or the whole line where there is none, so both the
        // heading that ends in ": player.desktop" and an indented "player.desktop" give the same
        // entry.
        const QString entry = line.section(": ", -1).trimmed();
        if (!entry.endsWith(".desktop") || seen.contains(entry))
            continue;
        // The default application comes up again among the registered ones. Its first mention
        // wins, which keeps its flag and its place at the front.
        seen << entry;
        // An entry may be registered although its file is gone; such an entry is left out.
        const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
        if (!file.isEmpty())
            applications << Application{nameInDesktopEntry(file), file, line.startsWith("Default")};
    }
    return applications;
}

void openWith(const QString& application, const QString& path, Completion<> done)
{
    if (application.endsWith(".desktop"))
        return Session::current().handOver({"gio", {"launch", absolute(application), absolute(path)}}, std::move(done));
    // A program chosen by itself is the application: it lives on, and only its start can be told.
    finish(done, launch(application, {absolute(path)}));
}

void notify(const Notice& notice)
{
    Session::current().notify(notice);
}

Result<> Session::launch(const Command& command)
{
    return Process::startDetached(command);
}

void Session::handOver(const Command& command, Completion<> done)
{
    // The process reports through signals, which need a running event loop, so it is made on the
    // main thread whatever thread asks.
    dispatch::onMain([command, done = std::move(done)] {
        // An opener may stay until the application that it started ends, so nothing waits for it: it reports.
        auto* process = new QProcess(QCoreApplication::instance());
        process->setProgram(command.program);
        process->setArguments(command.arguments);
        // With no input to read, a helper can't wait for some or take what was meant for this
        // program.
        process->setStandardInputFile(QProcess::nullDevice());
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        // A process that fails to start never emits `finished`, so this handler must report and
        // clean up. For other errors it stays silent, or `done` would be called twice.
        QObject::connect(process, &QProcess::errorOccurred, process,
                         [process, command, done](QProcess::ProcessError error) {
                             if (error != QProcess::FailedToStart)
                                 return; // `finished` follows
                             process->deleteLater();
                             finish(done, Error::posix(files::exists(command.program) ? EACCES : ENOENT,
                                                       "Could not start " + command.program));
                         });
        QObject::connect(process, &QProcess::finished, process,
                         [process, command, done](int exitCode, QProcess::ExitStatus status) {
                             process->deleteLater();
                             // The exit code means nothing after a crash, so the status is tested
                             // first.
                             if (status == QProcess::CrashExit)
                                 finish(done, Error{"Desktop", -1, "Could not open " + lastArgument(command)});
                             else if (exitCode != 0)
                                 finish(done, handOverFailure(command, exitCode));
                             else
                                 finish(done, {});
                         });
        // Starting comes last because a failure can be signalled before `start` returns, and would
        // be missed without the connections.
        process->start();
    });
}

void Session::showInFileManager(const QString& method, const QStringList& paths, Completion<> done)
{
    // The call blocks for up to ten seconds while the file manager starts or answers, so it stays
    // off the main thread.
    dispatch::background([method, paths, done] {
        QStringList addresses;
        for (const QString& path : paths)
            addresses << addressOf(path);
        const QString name = "org.freedesktop.FileManager1";
        QDBusMessage call = QDBusMessage::createMethodCall(name, "/org/freedesktop/FileManager1", name, method);
        // The interface's methods take a list of addresses and then a startup ID, for which none
        // is given.
        call << addresses << QString();
        const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10'000);
        if (reply.type() == QDBusMessage::ErrorMessage)
            finish(done, Error{"Desktop", 0, reply.errorMessage()});
        else
            finish(done, {});
    });
}

void Session::notify(const Notice& notice)
{
    // The notice is captured by value, as the caller's may be gone by the time this runs.
    dispatch::onMain([notice] { NoticeBoard::shared().show(notice); });
}

Session& Session::current()
{
    static Session real;
    // Looked up for each request, so a newly installed session takes effect with the next one.
    return installedSession ? *installedSession : real;
}

// The caller must keep the session alive until another, or null, is installed in its place.
void Session::install(Session* session)
{
    installedSession = session;
}

} // namespace desktop

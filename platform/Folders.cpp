/*
 * Works out paths from the environment at each call, so a changed TROVANE_HOME counts from the
 * next one; only the folder of the running program is remembered. State folders pass through made,
 * which creates them, while downloads, movies and documents are merely named. The runtime folder
 * is also checked for length and may move to /tmp.
 */
#include "platform/Folders.h"

#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace folders {

namespace {

const char* const kProductFolder = "trovanedesk";

/// Leaves room for a service's name within the 107 bytes of a socket address.
constexpr int kLongestRuntimePath = 70;

QString trovaneHome()
{
    const QString home = qEnvironmentVariable("TROVANE_HOME");
    // An empty value counts as unset and is returned as it is, since QDir would turn it into the
    // current folder.
    return home.isEmpty() ? home : QDir(home).absolutePath();
}

QString made(const QString& path)
{
    if (!files::isFolder(path)) {
        // Parents get the usual permissions; only the last folder is created with mode 0700. An
        // existing one keeps its mode, and the path comes back even when nothing could be made.
        QDir().mkpath(paths::parent(path));
        ::mkdir(QFile::encodeName(path).constData(), S_IRWXU);
    }
    return path;
}

QString stateFolder(QStandardPaths::StandardLocation location, const QString& nameInHome)
{
    const QString home = trovaneHome();
    return made(home.isEmpty() ? paths::join(QStandardPaths::writableLocation(location), kProductFolder)
                               : paths::join(home, nameInHome));
}

QString userFolder(QStandardPaths::StandardLocation location, const QString& nameInHome)
{
    return trovaneHome().isEmpty() ? QStandardPaths::writableLocation(location) : paths::join(home(), nameInHome);
}

bool isOursAlone(const QString& folder)
{
    struct stat status {};
    // lstat does not follow links, so a link to a folder of ours fails too. Mode 0700 passes, 0750
    // does not.
    return ::lstat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

QString container()
{
    return applicationSupport("com.ondrix.corvix");
}

QString applicationSupport(const QString& identifier)
{
    return made(paths::join(stateFolder(QStandardPaths::GenericDataLocation, "data"), identifier));
}

QString settings()
{
    return stateFolder(QStandardPaths::GenericConfigLocation, "settings");
}

QString caches()
{
    return stateFolder(QStandardPaths::GenericCacheLocation, "caches");
}

QString runtime()
{
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString usual = !trovaneHome().isEmpty()   ? paths::join(trovaneHome(), "run")
                          : files::isFolder(session) ? paths::join(session, kProductFolder)
                                                     : paths::join(caches(), "run");
    // Measured in encoded bytes, as socket addresses are. The shorter name ends in 12 digits of
    // the long path's MD5, so the same path leads to the same folder each time.
    if (QFile::encodeName(usual).size() <= kLongestRuntimePath)
        return made(usual);

    // Anyone can make a folder in /tmp, so this one counts only if it is really ours.
    const QString shortened = made(formatText("/tmp/%@-%d-%@", kProductFolder, ::geteuid(), MD5String(usual).left(12)));
    if (isOursAlone(shortened))
        return shortened;
    logLine("%@ belongs to someone else and is not used.", shortened);
    return made(usual);
}

QString temporary()
{
    return made(paths::join(caches(), "Temporary"));
}

QString home()
{
    return trovaneHome().isEmpty() ? QDir::homePath() : made(paths::join(trovaneHome(), "home"));
}

QString downloads()
{
    return userFolder(QStandardPaths::DownloadLocation, "Downloads");
}

QString movies()
{
    return userFolder(QStandardPaths::MoviesLocation, "Videos");
}

QString documents()
{
    return userFolder(QStandardPaths::DocumentsLocation, "Documents");
}

QString program(const QString& name)
{
    // Found once, whereas TROVANE_PROGRAMS is read at each call and, unlike TROVANE_HOME, counts
    // even when set but empty.
    static const QString ownFolder = paths::parent(files::linkTarget("/proc/self/exe").valueOr({}));
    return paths::join(qEnvironmentVariable("TROVANE_PROGRAMS", ownFolder), name);
}

} // namespace folders

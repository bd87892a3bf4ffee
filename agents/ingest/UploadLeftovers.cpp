#include "agents/ingest/UploadLeftovers.h"

#include "CorvixWAS/access/DXLibraryReader.h"
#include "CorvixWAS/access/LibraryPackage.h"
#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/http/Server.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

#include <array>

#include <unistd.h>

namespace server::UploadLeftovers {

namespace {

const QString kPrefix = QStringLiteral(".partial-upload-");

/// Before uploads were named after their process, each was received under the name that any writer gives a file
/// that it builds: ".partial-", a random "0A1B2C3D-4E5F", and the extension. Such a file belongs to an upload only
/// as long as one could still be under way, and only while nobody holds it open.
const QRegularExpression kEarlierName(R"(^\.partial-[0-9A-F]{8}-[0-9A-F]{4}(\.[^./]{1,32})?$)");

/// The processes that may be receiving uploads now: every one of this program, whatever installation it serves.
QSet<int> receivers()
{
    QSet<int> ids{static_cast<int>(::getpid())};
    const QString program = paths::fileName(files::linkTarget("/proc/self/exe").valueOr({}));
    for (const processes::Entry& each : processes::named(program))
        ids.insert(each.id);
    return ids;
}

bool removeLeftover(const QString& path)
{
    if (const Result<> removed = files::remove(path); !removed) {
        logLine("A leftover upload could not be removed: %@", removed.error());
        return false;
    }
    logLine("Removed what an ended upload left: %@", path);
    return true;
}

/// Of the files under an earlier name, those that nobody has written for longer than an upload may stay silent,
/// and that no process holds open.
QStringList deadEarlierUploads(const QStringList& candidates, const QString& folder)
{
    const QDateTime idleSince = QDateTime::currentDateTimeUtc().addSecs(-http::kConnectionIdleLimit.count());
    QStringList old;
    for (const QString& path : candidates) {
        const Result<files::Attributes> item = files::attributes(path, files::Links::DontFollow);
        if (item && item->kind == files::Kind::File && item->modified < idleSince)
            old << path;
    }
    if (old.isEmpty())
        return old;
    QSet<QString> held;
    for (const processes::OpenFile& open : processes::openFilesBelow(folder))
        held << open.path;
    old.removeIf([&](const QString& path) { return held.contains(files::resolved(path).valueOr(path)); });
    return old;
}

int sweepPackage(const QString& packageFolder, const QSet<int>& living)
{
    static const QRegularExpression kName("^" + QRegularExpression::escape(kPrefix) + R"((\d+)-)");
    constexpr std::array kKinds{MediaFolder::Master, MediaFolder::Thumbnail, MediaFolder::Preview,
                                MediaFolder::Catalog};
    const LibraryPackage package(packageFolder);
    int swept = 0;
    for (const MediaFolder kind : kKinds) {
        const QString folder = package.mediaFolder(kind);
        // Links are not followed: a leftover is always where the upload put it, inside the package.
        QDirIterator each(folder, {".partial-*"}, QDir::Files | QDir::Hidden | QDir::System,
                          QDirIterator::Subdirectories);
        QStringList earlier;
        while (each.hasNext()) {
            const QString path = each.next();
            const QString name = paths::fileName(path);
            if (files::isLink(path))
                continue;
            if (kEarlierName.match(name).hasMatch()) {
                earlier << path;
                continue;
            }
            const QRegularExpressionMatch match = kName.match(name);
            if (match.hasMatch() && !living.contains(match.captured(1).toInt()) && removeLeftover(path))
                ++swept;
        }
        for (const QString& path : deadEarlierUploads(earlier, folder))
            swept += removeLeftover(path) ? 1 : 0;
    }
    return swept;
}

} // namespace

QString stagingPathFor(const QString& path)
{
    const QString name = kPrefix + QString::number(::getpid()) + '-' + newUUID().left(8);
    return paths::join(paths::parent(path), paths::appendExtension(name, paths::extension(path).left(32)));
}

int sweep()
{
    const QSet<int> living = receivers();
    int swept = 0;
    for (const LibraryEntry& library : DXLibraryReader::libraries()) {
        if (files::isFolder(library.packageFolder))
            swept += sweepPackage(library.packageFolder, living);
    }
    return swept;
}

} // namespace server::UploadLeftovers

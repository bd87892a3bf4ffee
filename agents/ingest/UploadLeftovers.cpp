#include "agents/ingest/UploadLeftovers.h"

#include "CorvixWAS/access/DXLibraryReader.h"
#include "CorvixWAS/access/LibraryPackage.h"
#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Process.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

#include <array>

#include <unistd.h>

namespace server::UploadLeftovers {

namespace {

const QString kPrefix = QStringLiteral(".partial-upload-");

/// The processes that may be receiving uploads now: every one of this program, whatever installation it serves.
QSet<int> receivers()
{
    QSet<int> ids{static_cast<int>(::getpid())};
    const QString program = paths::fileName(files::linkTarget("/proc/self/exe").valueOr({}));
    for (const processes::Entry& each : processes::named(program))
        ids.insert(each.id);
    return ids;
}

int sweepPackage(const QString& packageFolder, const QSet<int>& living)
{
    static const QRegularExpression kName("^" + QRegularExpression::escape(kPrefix) + R"((\d+)-)");
    constexpr std::array kKinds{MediaFolder::Master, MediaFolder::Thumbnail, MediaFolder::Preview,
                                MediaFolder::Catalog};
    const LibraryPackage package(packageFolder);
    int swept = 0;
    for (const MediaFolder kind : kKinds) {
        // Links are not followed: a leftover is always where the upload put it, inside the package.
        QDirIterator each(package.mediaFolder(kind), {kPrefix + '*'}, QDir::Files | QDir::Hidden | QDir::System,
                          QDirIterator::Subdirectories);
        while (each.hasNext()) {
            const QString path = each.next();
            const QRegularExpressionMatch match = kName.match(paths::fileName(path));
            if (!match.hasMatch() || living.contains(match.captured(1).toInt()) || files::isLink(path))
                continue;
            if (const Result<> removed = files::remove(path); !removed) {
                logLine("A leftover upload could not be removed: %@", removed.error());
                continue;
            }
            logLine("Removed what an ended upload left: %@", path);
            ++swept;
        }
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

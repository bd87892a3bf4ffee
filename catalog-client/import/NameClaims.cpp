/*
 * Reserves file names among the imports of this program through one set of claimed paths, shared
 * by the whole process. A path is won by being claimed first and then found free on disk; each
 * `NameClaims` remembers what it won and gives it back when destroyed. It must therefore live
 * until its files stand under their names.
 */
#include "catalog-client/import/NameClaims.h"

#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Guarded.h"
#include "platform/Paths.h"

namespace client {
namespace {

Guarded<QSet<QString>>& claimedPaths()
{
    static Guarded<QSet<QString>> paths;
    return paths;
}

bool tryToClaim(const QString& path)
{
    const bool isOurs = claimedPaths().with([&](QSet<QString>& claimed) {
        // Inserting a path already present leaves the size as it was, so growth means that this
        // caller won it. Test and insertion share one lock.
        const qsizetype before = claimed.size();
        claimed.insert(path);
        return claimed.size() > before;
    });
    // The disk is asked second: whoever gave the claim up has put the file there by then.
    if (!isOurs || !files::isOccupied(path))
        return isOurs;
    // The name is taken on disk, so the claim is dropped; no `NameClaims` has recorded it, and
    // nothing else would release it.
    claimedPaths().with([&](QSet<QString>& claimed) { claimed.remove(path); });
    return false;
}

} // namespace

NameClaims::~NameClaims()
{
    claimedPaths().with([this](QSet<QString>& claimed) {
        for (const QString& path : std::as_const(m_paths))
            claimed.remove(path);
    });
}

QString NameClaims::availableFileNameWithPath(const QString& folder, const QString& fileName)
{
    // The test itself claims: the first candidate it reports as free is already reserved on
    // return.
    const QString path =
        files::freePath(paths::join(folder, fileName), [](const QString& candidate) { return !tryToClaim(candidate); });
    m_paths.append(path);
    return path;
}

QString NameClaims::availableREDFolderNameWithPath(const QString& folder, const QString& folderName)
{
    QString path = paths::join(folder, folderName);
    // If "A001.RDC" is taken, "A001 1.RDC" is tried, then "A001 2.RDC".
    for (int number = 1; !tryToClaim(path); ++number)
        path = paths::join(folder, formatText("%@ %ld.RDC", paths::stem(folderName), number));
    m_paths.append(path);
    return path;
}

} // namespace client

/*
 * Finds the link below a master folder that leads to a given absolute path. `linkTo` asks the map
 * of the last scan first, and scans the folder again only when that gives no link that still
 * holds. `m_scanning` is taken before `m_mutex` and kept through the scan, while `m_mutex` is held
 * only to use the map.
 */
#include "agents/download-server/MasterLinks.h"

#include "platform/Files.h"
#include "platform/Paths.h"

#include <filesystem>

namespace server {

namespace {

/// Empty for anything but a link.
QString targetOf(const QString& link)
{
    const auto text = files::linkTarget(link);
    if (!text)
        return {};
    // A relative target counts from the link's own folder: "../b/y.mov" in the link "/m/a/x.mov"
    // gives "/m/b/y.mov".
    return QDir::cleanPath(text->startsWith('/') ? *text : paths::join(paths::parent(link), *text));
}

QHash<QString, QString> scan(const QString& masterFolder)
{
    // This iterator tells links by their folder entries, without a look at each of the many files.
    namespace fs = std::filesystem;
    QHash<QString, QString> links;
    std::error_code failure;
    fs::recursive_directory_iterator item(masterFolder.toStdString(), fs::directory_options::skip_permission_denied,
                                          failure);
    // An error ends the scan early, and the links found up to then are still used.
    for (; !failure && item != fs::end(item); item.increment(failure)) {
        if (std::error_code ignored; item->is_symlink(ignored)) {
            const QString link = QString::fromStdString(item->path().string());
            // When several links lead to the same target, the last one found stays.
            links.insert(targetOf(link), link);
        }
    }
    return links;
}

} // namespace

std::optional<QString> MasterLinks::linkTo(const QString& masterFolder, const QString& target)
{
    if (paths::hasDotDot(target))
        return std::nullopt;
    if (auto known = knownLinkTo(masterFolder, target))
        return known;

    const std::scoped_lock scanning(m_scanning);
    if (auto known = knownLinkTo(masterFolder, target))
        return known; // found by the scan that we waited for
    const LinksByTarget links = scan(masterFolder);
    const std::scoped_lock lock(m_mutex);
    m_links[masterFolder] = links;
    const auto found = links.constFind(target);
    return found == links.cend() ? std::nullopt : std::optional(*found);
}

std::optional<QString> MasterLinks::knownLinkTo(const QString& masterFolder, const QString& target)
{
    std::unique_lock lock(m_mutex);
    const QString link = m_links.value(masterFolder).value(target);
    lock.unlock();
    // The link may have been removed or pointed elsewhere since the scan; the caller then scans
    // anew.
    return !link.isEmpty() && targetOf(link) == target ? std::optional(link) : std::nullopt;
}

} // namespace server

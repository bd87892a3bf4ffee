#include "catalog-client/import/MediaAhead.h"

#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/import/ImportRecord.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "service-links/thumbnails/Thumbnails.h"

#include <QThread>

namespace client {
namespace {

MediaAhead::Read readMedia(const QString& path, AssetType type, const QString& thumbnailFolder)
{
    MediaAhead::Read read{.facts = DXAsset::assetWithName(paths::stem(path))};
    read.facts->setType(type);
    importrecord::addMediaFacts(*read.facts, path);
    const QString draft = files::temporarySibling(paths::join(thumbnailFolder, "thumbnail.jpg"));
    if (thumbnails::extractThumbnail(path, draft))
        read.thumbnailDraft = draft;
    else
        files::discard(draft);
    return read;
}

} // namespace

MediaAhead::MediaAhead(QString thumbnailFolder, int width)
    : m_thumbnailFolder(std::move(thumbnailFolder)), m_width(std::max(1, width)), m_queue(m_width)
{}

MediaAhead::~MediaAhead()
{
    // A few files per core are left, and each of them takes a moment.
    m_queue.waitUntilIdle();
    for (const std::shared_future<Read>& read : std::as_const(m_reads)) {
        if (read.valid() && !read.get().thumbnailDraft.isEmpty())
            files::discard(read.get().thumbnailDraft);
    }
}

int MediaAhead::defaultWidth()
{
    return std::max(1, QThread::idealThreadCount() - 1);
}

std::unique_ptr<MediaAhead> MediaAhead::forPackage(const QString& packageFolder)
{
    // An unplugged package's path must not be made anew on the system disk.
    const QString folder = DXCorvixUtil::assetThumbnailFolderWithPackageFolder(packageFolder);
    const bool isThere = files::isFolder(packageFolder) && files::makeFolder(folder).ok();
    return isThere ? std::make_unique<MediaAhead>(folder) : nullptr;
}

void MediaAhead::prepare(const QString& path, AssetType type)
{
    if (m_reads.contains(path))
        return;
    auto promise = std::make_shared<std::promise<Read>>();
    m_reads.insert(path, promise->get_future().share());
    m_queue.post(
        [promise, path, type, folder = m_thumbnailFolder] { promise->set_value(readMedia(path, type, folder)); });
}

bool MediaAhead::isRead(const QString& path) const
{
    const auto found = m_reads.find(path);
    return found != m_reads.end() && found->valid() &&
           found->wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::optional<MediaAhead::Read> MediaAhead::take(const QString& path)
{
    const auto found = m_reads.find(path);
    if (found == m_reads.end() || !found->valid())
        return std::nullopt;
    Read read = found->get();
    *found = {}; // taken: a second item of the same file reads it itself
    return read;
}

} // namespace client

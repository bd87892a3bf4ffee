#include "catalog-client/import/MediaAhead.h"

#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/import/ImportRecord.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/media/Demuxer.h"
#include "platform/media/Pictures.h"
#include "service-links/thumbnails/Thumbnails.h"

#include <QThread>

#include <condition_variable>
#include <deque>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace client {
namespace {

MediaAhead::Read readMedia(const QString& path, AssetType type, const QString& thumbnailFolder)
{
    MediaAhead::Read read{.facts = DXAsset::assetWithName(paths::stem(path))};
    read.facts->setType(type);
    // A movie's or a sound's header is read once, for its facts and its picture, where each read it again.
    std::optional<media::Demuxer> file;
    if (type == AssetType::Video || type == AssetType::Audio) {
        if (Result<media::Demuxer> opened = media::Demuxer::open(path))
            file = std::move(*opened);
    }
    media::Demuxer* opened = file ? &*file : nullptr;
    importrecord::addMediaFacts(*read.facts, path, opened);
    const QString draft = files::temporarySibling(paths::join(thumbnailFolder, "thumbnail.jpg"));
    if (opened ? thumbnails::extractThumbnailUnflushed(path, draft, *opened)
               : thumbnails::extractThumbnailUnflushed(path, draft))
        read.thumbnailDraft = draft;
    else
        files::discard(draft);
    return read;
}

/// Below the priority of the rest of the program: a reader gets about a tenth of a core that another thread wants too.
constexpr int kReaderNiceness = 10;
/// The lowest: a reader of a file needed later gets about a seventieth of a core that another thread wants, and about
/// an eighth of one that a reader of a file needed soon wants.
constexpr int kLaterReaderNiceness = 19;

} // namespace

/// The threads that read, started with the first file. A thread's priority can be lowered but not raised again, so
/// they are never the shared pool's.
struct MediaAhead::Readers {
    struct Task {
        std::function<void()> read;
        Need need = Need::Soon;
    };

    explicit Readers(int width) : width(width) {}

    ~Readers()
    {
        {
            const std::scoped_lock lock(mutex);
            isEnding = true;
            isLaterHeld = false;
        }
        woken.notify_all();
        threads.clear(); // each ends once no task is left
    }

    void post(std::function<void()> task, Need need)
    {
        {
            const std::scoped_lock lock(mutex);
            waiting.push_back({std::move(task), need});
        }
        if (qsizetype(threads.size()) < width)
            threads.emplace_back([this] { read(); });
        woken.notify_one();
    }

    void read()
    {
        ::setpriority(PRIO_PROCESS, ::gettid(), kReaderNiceness); // best effort
        // Each file's frame is scaled as the one before it was.
        const media::KeptScalers scalers;
        bool isLowered = false;
        for (;;) {
            Task task;
            {
                std::unique_lock lock(mutex);
                woken.wait(lock, [&] { return (isEnding && waiting.empty()) || mayTakeNext(); });
                if (waiting.empty())
                    return;
                task = std::move(waiting.front());
                waiting.pop_front();
                if (task.need == Need::Later)
                    ++laterReading;
            }
            if (task.need == Need::Later && !std::exchange(isLowered, true))
                ::setpriority(PRIO_PROCESS, ::gettid(), kLaterReaderNiceness);
            try {
                task.read();
            } catch (const std::exception& exception) {
                logLine("A file read ahead of its import failed: %@", exception.what());
            }
            if (task.need == Need::Later) {
                bool mayWait = false; // a reader for a later file's turn, which it may take now
                {
                    const std::scoped_lock lock(mutex);
                    --laterReading;
                    mayWait = isLaterHeld;
                }
                if (mayWait)
                    woken.notify_one();
            }
        }
    }

    /// Whether the first task waiting may start now. Tasks start in order, so a file needed later that has to wait
    /// keeps those after it waiting too.
    bool mayTakeNext() const
    {
        return !waiting.empty() &&
               (waiting.front().need == Need::Soon || !isLaterHeld || laterReading < heldLaterWidth());
    }

    /// As many files needed later as are read at a time while they are held.
    qsizetype heldLaterWidth() const { return std::max<qsizetype>(1, width / 3); }

    const qsizetype width;
    std::mutex mutex;
    std::condition_variable woken;
    std::deque<Task> waiting;
    bool isEnding = false;
    bool isLaterHeld = false;
    qsizetype laterReading = 0;        ///< Files needed later that are being read.
    std::vector<std::jthread> threads; ///< Only the batch's thread adds to them.
};

MediaAhead::MediaAhead(QString thumbnailFolder, int width)
    : m_thumbnailFolder(std::move(thumbnailFolder)), m_width(std::max(1, width)),
      m_readers(std::make_unique<Readers>(m_width))
{}

MediaAhead::~MediaAhead()
{
    // A few files per core are left, and each of them takes a moment.
    m_readers.reset();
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

void MediaAhead::prepare(const QString& path, AssetType type, Need need)
{
    if (m_reads.contains(path))
        return;
    auto promise = std::make_shared<std::promise<Read>>();
    m_reads.insert(path, promise->get_future().share());
    m_readers->post(
        [promise, path, type, folder = m_thumbnailFolder] { promise->set_value(readMedia(path, type, folder)); }, need);
}

void MediaAhead::holdLater(bool isHeld)
{
    {
        const std::scoped_lock lock(m_readers->mutex);
        if (std::exchange(m_readers->isLaterHeld, isHeld) == isHeld)
            return;
    }
    if (!isHeld)
        m_readers->woken.notify_all();
}

bool MediaAhead::isRead(const QString& path) const
{
    const auto found = m_reads.find(path);
    return found != m_reads.end() && found->valid() &&
           found->wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool MediaAhead::isReading(const QString& path) const
{
    const auto found = m_reads.find(path);
    return found != m_reads.end() && found->valid() &&
           found->wait_for(std::chrono::seconds(0)) != std::future_status::ready;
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

/*
 * Collects bytes into stretches of 4 MiB and writes them to a file on a second thread. The caller
 * fills a stretch without a lock and moves it into a short queue; the writer takes stretches from
 * the front, and one condition variable wakes both sides. The first error stays in m_errno,
 * empties the queue and is returned by later calls.
 */
#include "platform/BackgroundWriter.h"

#include <fcntl.h>

namespace {

constexpr qsizetype kStretch = 4 * 1024 * 1024;
constexpr size_t kMostQueued = 2;

} // namespace

// The thread starts here and uses the other members at once, so m_writer has to remain the last
// one declared.
BackgroundWriter::BackgroundWriter(const FileDescriptor& file, const QString& path, qint64 offset, bool writeBehind)
    : m_file(file), m_path(path), m_writeBehind(writeBehind), m_offset(offset), m_writer([this] { store(); })
{}

BackgroundWriter::~BackgroundWriter()
{
    std::ignore = finish(); // what was queued is still written; a failure is for `finish` to tell
    {
        const std::scoped_lock lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    m_writer.join();
}

// Only full stretches are queued: of 10 MiB, two go to the writer and 2 MiB stay in m_filling
// until more bytes or `finish` come. m_filling has no lock, so `write` and `finish` must not run
// at the same time.
Result<> BackgroundWriter::write(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        if (m_filling.isEmpty())
            m_filling.reserve(kStretch);
        const qsizetype taken = std::min(bytes.size(), kStretch - m_filling.size());
        m_filling.append(bytes.first(taken));
        bytes = bytes.sliced(taken);
        if (m_filling.size() < kStretch)
            break;
        std::unique_lock lock(m_mutex);
        // The stretch being written still counts, so at most two are queued besides the one being
        // filled, 12 MiB in all.
        m_changed.wait(lock, [this] { return m_errno != 0 || m_queued.size() < kMostQueued; });
        if (m_errno != 0)
            return failure();
        m_queued.push_back(std::exchange(m_filling, {}));
        m_changed.notify_all();
    }
    const std::scoped_lock lock(m_mutex);
    return failure();
}

Result<> BackgroundWriter::finish()
{
    std::unique_lock lock(m_mutex);
    if (!m_filling.isEmpty() && m_errno == 0) {
        m_queued.push_back(std::exchange(m_filling, {}));
        m_changed.notify_all();
    }
    m_changed.wait(lock, [this] { return m_errno != 0 || m_queued.empty(); });
    return failure();
}

void BackgroundWriter::store()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_closing || !m_queued.empty(); });
        if (m_queued.empty())
            return;
        // The reference holds while the lock is open: push_back on a deque moves no elements, and
        // `write` and `finish` remove none.
        const QByteArray& stretch = m_queued.front();
        lock.unlock();
        const bool written = m_file.writeAll(stretch);
        // Saved at once, since the calls below may overwrite errno.
        const int error = errno;
        if (written && m_writeBehind)
            ::sync_file_range(m_file.get(), m_offset, stretch.size(), SYNC_FILE_RANGE_WRITE);
        m_offset += stretch.size();
        lock.lock();
        m_queued.pop_front();
        if (!written) {
            m_errno = error;
            m_queued.clear();
        }
        m_changed.notify_all();
    }
}

Result<> BackgroundWriter::failure() const
{
    return m_errno == 0 ? Result<>() : Error::posix(m_errno, "Could not write " + m_path);
}

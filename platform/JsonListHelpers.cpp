/*
 * Gathers the elements of a list into batches of text, has threads turn the batches into values,
 * and joins the values in list order. The adding thread fills the pending text without a lock. A
 * full batch moves into the shared deque, and the mutex guards the taking of batches and the
 * handing back of results, but is released while a batch is read.
 */
#include "platform/JsonListHelpers.h"

#include <system_error>

namespace json {
namespace {

/// About 30 assets: few enough that the last batch is soon read, enough that the hand-overs cost little. A fuzzer's
/// build makes them a few bytes long, so that its short lists come in several.
#ifdef TROVANE_LIST_BATCH_BYTES
constexpr qsizetype kBatchBytes = TROVANE_LIST_BATCH_BYTES;
#else
constexpr qsizetype kBatchBytes = 64 * 1024;
#endif

} // namespace

ListHelpers::ListHelpers(int threads, const std::function<BatchReader()>& makeReader)
{
    m_pending.reserve(kBatchBytes + kBatchBytes / 4);
    for (int thread = 0; thread < threads; ++thread) {
        try {
            m_threads.emplace_back([this, reader = makeReader()] { work(reader); });
        } catch (const std::system_error&) {
            break; // Fewer helpers, where the system has no more threads to give.
        }
    }
    if (m_threads.empty())
        m_ownReader = makeReader();
}

ListHelpers::~ListHelpers()
{
    {
        // Set under the lock, so that a helper between its check and its sleep can't miss the
        // wake-up. Batches not yet taken stay unread.
        const std::scoped_lock lock(m_mutex);
        m_isStopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void ListHelpers::add(std::string_view element)
{
    m_pending.append(element.data(), qsizetype(element.size()));
    m_pending.append(',');
    ++m_pendingCount;
    if (m_pending.size() >= kBatchBytes)
        submit();
}

void ListHelpers::submit()
{
    if (m_pendingCount == 0)
        return;
    QByteArray text;
    // The spare quarter is for the element that crosses the limit: with a limit of 65536 bytes,
    // 81920 are reserved, so a last element of 16384 bytes and its comma still fit without
    // growing.
    text.reserve(kBatchBytes + kBatchBytes / 4);
    text.swap(m_pending);
    {
        const std::scoped_lock lock(m_mutex);
        m_batches.push_back({.text = std::move(text), .count = m_pendingCount});
    }
    m_pendingCount = 0;
    if (m_threads.empty()) {
        Batch& batch = m_batches.back();
        batch.isRead = m_ownReader(batch.text, batch.count, batch.read);
        QByteArray().swap(batch.text);
        ++m_finished;
        return;
    }
    m_wake.notify_one();
}

bool ListHelpers::finish(QVariantList& elements)
{
    submit();
    std::unique_lock lock(m_mutex);
    // With no batches at all, 0 equals 0 and the wait ends at once.
    m_done.wait(lock, [this] { return m_finished == m_batches.size(); });
    qsizetype count = elements.size();
    for (const Batch& batch : m_batches) {
        // Checked for every batch before anything is appended, so that a failure leaves the
        // caller's list as it was.
        if (!batch.isRead)
            return false;
        count += batch.read.size();
    }
    elements.reserve(count);
    for (Batch& batch : m_batches) {
        for (QVariant& element : batch.read)
            elements.append(std::move(element));
    }
    return true;
}

void ListHelpers::work(const BatchReader& reader)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_isStopping || m_next < m_batches.size(); });
        if (m_isStopping)
            return;
        Batch& batch = m_batches[m_next++];
        lock.unlock();
        QVariantList read;
        const bool isRead = reader(batch.text, batch.count, read);
        QByteArray().swap(batch.text);
        lock.lock();
        batch.read = std::move(read);
        batch.isRead = isRead;
        if (++m_finished == m_batches.size())
            m_done.notify_one();
    }
}

} // namespace json

#pragma once

#include "platform/Json.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QVariantList>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace json {

/// The elements of a long list, read on threads beside the one that its text comes on, a batch at a time, and put
/// back in their order. A page of thousands of assets comes faster than one thread makes their values. The JSON
/// reader's own part: it finds where each element ends, and says how a batch is read.
class ListHelpers {
public:
    using BatchReader = ListReader;

    /// Reads on `threads` threads, each with a reader of its own that `makeReader` gives it and that it keeps from one
    /// batch to the next. Where no thread could be started, each batch is read as it is added, on the thread that adds
    /// it.
    ListHelpers(int threads, const std::function<BatchReader()>& makeReader);
    ListHelpers(const ListHelpers&) = delete;
    ListHelpers& operator=(const ListHelpers&) = delete;
    ~ListHelpers();

    /// Whether any thread was started to read the elements.
    bool isHelped() const { return !m_threads.empty(); }

    /// The text of the next element, whole as far as its brackets and quotes show.
    void add(std::string_view element);

    /// Waits for every element added, and appends what was read of them in order to `elements`: false where any of
    /// them was not read.
    bool finish(QVariantList& elements);

private:
    /// Elements' texts, each followed by a comma, and what was read of them.
    struct Batch {
        QByteArray text;
        int count = 0;
        QVariantList read;
        bool isRead = false;
    };

    void submit();
    void work(const BatchReader& reader);

    QByteArray m_pending;
    int m_pendingCount = 0;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Batch> m_batches; ///< in the order of the list; each stays where it is as more are added
    size_t m_next = 0;           ///< the first batch that no helper has taken
    size_t m_finished = 0;
    bool m_isStopping = false;
    std::vector<std::thread> m_threads;
    BatchReader m_ownReader; ///< Where no thread was started.
};

} // namespace json

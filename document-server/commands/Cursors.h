#pragma once

#include "document-server/query/Filter.h"
#include "document-server/query/Projection.h"
#include "document-server/storage/Collection.h"

#include <chrono>
#include <mutex>

namespace docserver {

/// Writes documents onto the array open in a reply, as a batch: about one reply's worth of bytes.
class BatchWriter {
public:
    BatchWriter(Builder& reply, const Projection& projection);

    /// Writes the document as the projection has it; `following` is how many more may come after it, for the room
    /// guessed from the first.
    void push(Document document, size_t following);
    size_t pushed() const { return size_t(m_reply.count() - m_first); }
    bool isFull() const;

private:
    Builder& m_reply;
    const Projection& m_projection;
    size_t m_start;
    qint64 m_first;
};

/// A search whose documents go out in batches. It holds their rows, never a transaction.
struct Cursor {
    Namespace name;
    std::shared_ptr<const Filter> filter;         ///< Never null; shared with the finds of the same query.
    std::shared_ptr<const Projection> projection; ///< The same.
    std::pair<qint64, qint64> revision;           ///< Of the collection, when the rows were found.
    Rows rows;
    size_t position = 0;

    bool isExhausted() const { return position >= rows.size(); }

    /// Adds the next documents to the array open in `reply`: at most `most`, and about one reply's worth of bytes.
    Result<> nextBatch(const Collection& collection, size_t most, Builder& reply);
    /// The same, onto a batch begun already.
    Result<> nextBatch(const Collection& collection, size_t most, BatchWriter& batch);
};

/// The cursors that clients may come back to, over any connection. Any thread.
class Cursors {
public:
    /// Keeps a cursor under `id`, or under a new one for 0, and gives that. Forgets those left idle for long.
    qint64 keep(Cursor cursor, qint64 id = 0);

    std::optional<Cursor> take(qint64 id);

private:
    struct Entry {
        Cursor cursor;
        std::chrono::steady_clock::time_point lastUse;
    };

    std::mutex m_mutex;
    std::map<qint64, Entry> m_entries;
};

/// The reply that carries a batch. An `id` of 0 says that it is the last.
Builder cursorReply(const Namespace& name, const Builder& batch, qint64 id = 0, std::string_view field = "firstBatch");

/// The same for a batch that is written into it in place, between `open` and `close`.
class CursorReply {
public:
    CursorReply(const Namespace& name, std::string_view field);

    /// The array that the batch's documents go onto.
    Builder& batch() { return m_reply; }
    /// Ends the batch.
    Builder close(qint64 id) &&;

private:
    Builder m_reply;
    size_t m_id = 0;
};

} // namespace docserver

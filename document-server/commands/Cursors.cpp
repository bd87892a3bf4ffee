#include "document-server/commands/Cursors.h"

#include <algorithm>
#include <span>

namespace docserver {

constexpr auto kIdleLimit = std::chrono::minutes(10);
constexpr size_t kBatchBytes = 4 * 1024 * 1024;
/// Enough for a page of thumbnails, few enough that what a full batch leaves unsent is soon read again.
constexpr size_t kRowsReadTogether = 200;
/// Documents of a page differ in size: the room guessed for them has a quarter more.
constexpr size_t kRoomMargin = 4;
/// What follows a batch in its reply: the ends of its documents and the command's "ok".
constexpr size_t kReplyEnd = 64;

BatchWriter::BatchWriter(Builder& reply, const Projection& projection)
    : m_reply(reply), m_projection(projection),
      // The array's own size counts as its bytes, as it would for an array on its own.
      m_start(reply.size() - Document().bytes().size()), m_first(reply.count())
{}

void BatchWriter::push(Document document, size_t following)
{
    const size_t before = m_reply.size();
    m_projection.pushOnto(m_reply, document);
    // Room for the rest, guessed from the first with a margin for those larger than it, and for what the reply ends
    // with: a reply that outgrew the guess was moved whole, into new pages, as it grew.
    if (pushed() == 1) {
        const size_t rest = (m_reply.size() - before) * following;
        m_reply.reserve(std::min(kBatchBytes, rest + rest / kRoomMargin + kReplyEnd));
    }
}

bool BatchWriter::isFull() const
{
    return m_reply.size() - m_start >= kBatchBytes;
}

Result<> Cursor::nextBatch(const Collection& collection, size_t most, Builder& reply)
{
    BatchWriter batch(reply, *projection);
    return nextBatch(collection, most, batch);
}

Result<> Cursor::nextBatch(const Collection& collection, size_t most, BatchWriter& batch)
{
    const bool mayHaveChanged = collection.revision() != revision;
    const size_t first = batch.pushed();
    const auto pushed = [&] { return batch.pushed() - first; };
    while (!isExhausted() && pushed() < most && !batch.isFull()) {
        // The documents of the next rows are read together, and each is copied once, into the reply.
        const size_t count = std::min({rows.size() - position, most - pushed(), kRowsReadTogether});
        const size_t end = position + count;
        const auto next = std::span(rows).subspan(position, count);
        const auto take = [&](RowId row, Document document) {
            while (rows[position] != row) // passing those gone since
                ++position;
            if (!mayHaveChanged || filter->matches(document))
                batch.push(document, end - position - 1);
            return ++position < end && !batch.isFull();
        };
        // Rows in their own order are stepped through where they lie close together; others are sought one by one.
        const bool isAscending = std::ranges::adjacent_find(next, std::greater_equal()) == next.end();
        RETURN_IF_FAILED(isAscending ? collection.scan(next, take, false) : collection.scanInOrder(next, take));
        if (!batch.isFull())
            position = end;
    }
    return {};
}

qint64 Cursors::keep(Cursor cursor, qint64 id)
{
    const auto now = std::chrono::steady_clock::now();
    const std::scoped_lock lock(m_mutex);
    std::erase_if(m_entries, [&](const auto& entry) { return now - entry.second.lastUse > kIdleLimit; });
    // Random, so that an ID from before a restart names nobody else's cursor.
    while (id == 0 || m_entries.contains(id))
        id = qint64(QRandomGenerator::global()->generate64() >> 1);
    m_entries.emplace(id, Entry{std::move(cursor), now});
    return id;
}

std::optional<Cursor> Cursors::take(qint64 id)
{
    const std::scoped_lock lock(m_mutex);
    auto entry = m_entries.extract(id);
    return entry ? std::optional(std::move(entry.mapped().cursor)) : std::nullopt;
}

Builder cursorReply(const Namespace& name, const Builder& batch, qint64 id, std::string_view field)
{
    Builder reply;
    reply.addDocument("cursor", Builder().addInt64("id", id).addText("ns", name.text()).addArray(field, batch));
    return reply;
}

} // namespace docserver

namespace docserver {

CursorReply::CursorReply(const Namespace& name, std::string_view field)
{
    m_reply.open("cursor");
    m_id = m_reply.addInt64Later("id");
    m_reply.addText("ns", name.text()).open(field, Type::Array);
}

Builder CursorReply::close(qint64 id) &&
{
    m_reply.close().close();
    m_reply.fillInt64(m_id, id);
    return std::move(m_reply);
}

} // namespace docserver

#include "document-server/commands/Cursors.h"

#include <algorithm>
#include <span>

namespace docserver {

constexpr auto kIdleLimit = std::chrono::minutes(10);
constexpr size_t kBatchBytes = 4 * 1024 * 1024;
/// Enough for a page of thumbnails, few enough that what a full batch leaves unsent is soon read again.
constexpr size_t kRowsReadTogether = 200;
/// An array element's type and name, with room to spare.
constexpr size_t kElementOverhead = 16;

Result<> Cursor::nextBatch(const Collection& collection, size_t most, Builder& reply)
{
    const bool mayHaveChanged = collection.revision() != revision;
    // The array's own size counts as its bytes, as it would for an array on its own.
    const size_t start = reply.size() - Document().bytes().size();
    const qint64 first = reply.count();
    const auto pushed = [&] { return size_t(reply.count() - first); };
    const auto isFull = [&] { return reply.size() - start >= kBatchBytes; };
    const auto take = [&](Document document) {
        if (!mayHaveChanged || filter.matches(document))
            projection.pushOnto(reply, document);
    };
    // The documents of rows out of order are read into one buffer, and each is copied once more, into the reply.
    struct Placed {
        RowId row;
        size_t at;
        size_t size;
    };
    std::string bodies;
    std::vector<Placed> placed; // ascending, as they are read
    while (!isExhausted() && pushed() < most && !isFull()) {
        // The documents of the next rows are read together, in the order of their rows, and go out in the cursor's.
        const size_t count = std::min({rows.size() - position, most - pushed(), kRowsReadTogether});
        const auto next = std::span(rows).subspan(position, count);
        if (std::ranges::is_sorted(next) && std::ranges::adjacent_find(next) == next.end()) {
            // Already in the order that they are read in: straight into the reply.
            const size_t end = position + count;
            RETURN_IF_FAILED(collection.scan(
                next,
                [&](RowId row, Document document) {
                    while (rows[position] != row) // passing those gone since
                        ++position;
                    take(document);
                    return ++position < end && !isFull();
                },
                false));
            if (!isFull())
                position = end;
            continue;
        }
        Rows ascending(next.begin(), next.end());
        std::ranges::sort(ascending);
        bodies.clear();
        placed.clear();
        RETURN_IF_FAILED(collection.scan(
            ascending,
            [&](RowId row, Document document) {
                placed.push_back({row, bodies.size(), document.bytes().size()});
                bodies += document.bytes();
                return true;
            },
            false));
        reply.reserve(bodies.size() + placed.size() * kElementOverhead);
        for (const size_t end = position + count; position < end && !isFull(); ++position) {
            const auto body = std::ranges::lower_bound(placed, rows[position], {}, &Placed::row);
            if (body == placed.end() || body->row != rows[position]) // Gone since.
                continue;
            take(Document(std::string_view(bodies).substr(body->at, body->size)));
        }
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

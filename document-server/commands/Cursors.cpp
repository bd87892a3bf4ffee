#include "document-server/commands/Cursors.h"

#include <unordered_map>

namespace docserver {

constexpr auto kIdleLimit = std::chrono::minutes(10);
constexpr size_t kBatchBytes = 4 * 1024 * 1024;
/// Enough for a page of thumbnails, few enough that what a full batch leaves unsent is soon read again.
constexpr size_t kRowsReadTogether = 200;

Result<Builder> Cursor::nextBatch(const Collection& collection, size_t most)
{
    const bool mayHaveChanged = collection.revision() != revision;
    Builder batch;
    while (!isExhausted() && size_t(batch.count()) < most && batch.size() < kBatchBytes) {
        // The documents of the next rows are read together, in the order of their rows, and go out in the cursor's.
        const size_t count = std::min({rows.size() - position, most - size_t(batch.count()), kRowsReadTogether});
        Rows ascending(rows.begin() + qsizetype(position), rows.begin() + qsizetype(position + count));
        std::ranges::sort(ascending);
        std::unordered_map<RowId, std::string> bodies;
        RETURN_IF_FAILED(collection.scan(
            ascending,
            [&](RowId row, Document document) {
                bodies.emplace(row, document.bytes());
                return true;
            },
            false));
        for (const size_t end = position + count; position < end && batch.size() < kBatchBytes; ++position) {
            const auto body = bodies.find(rows[position]);
            if (body == bodies.end()) // Gone since.
                continue;
            const Document document(body->second);
            if (!mayHaveChanged || filter.matches(document))
                projection.pushOnto(batch, document);
        }
    }
    return batch;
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

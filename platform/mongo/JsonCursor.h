#pragma once

#include "platform/mongo/Query.h"

#include <memory>

namespace mongo {

class ConnectionPool;

/// Whether a search also counts all of its matches, skip and limit aside.
enum class MatchCount : uint8_t {
    Unwanted,
    /// Where the server can tell the number with the first batch, in the same round trip and from the same snapshot;
    /// another server is asked for the page alone, and the cursor tells no number.
    WithFirstBatch,
};

/// The matches of a search as JSON text, fetched from the server a batch at a time, so that a page of any size is held
/// about one batch at a time. A page of more than one batch is fetched on a thread of the cursor's own, about half a
/// batch ahead of what is written. It keeps a connection of its own until it is destroyed. One thread at a time.
class JsonCursor {
public:
    /// Of a failure to write a document as JSON.
    static inline const QString kJsonErrorDomain = QStringLiteral("JSON");

    JsonCursor(JsonCursor&&) noexcept;
    JsonCursor& operator=(JsonCursor&&) noexcept;
    ~JsonCursor();

    /// Appends the next matches as JSON objects, a comma between each two of the whole search, until `json` has grown
    /// by at least `bytes` or the matches end. Gives whether more may follow. Fails in `kJsonErrorDomain` for a
    /// document that JSON can't hold (see `appendJson`), and once failed, fails again.
    Result<bool> appendTo(QByteArray& json, qsizetype bytes);

    /// The documents appended so far.
    qsizetype count() const;

    /// The number of all matches, where it was asked for and the server told it.
    std::optional<qint64> matchCount() const;

private:
    friend class Collection;
    struct State;
    explicit JsonCursor(std::unique_ptr<State> state);

    static Result<JsonCursor> open(std::shared_ptr<ConnectionPool> pool, const QByteArray& database,
                                   const QByteArray& name, const Filter& filter, const FindOptions& options,
                                   qint64 batchSize, MatchCount count);

    std::unique_ptr<State> m_state;
};

} // namespace mongo

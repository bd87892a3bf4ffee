#include "platform/mongo/JsonCursor.h"

#include "platform/mongo/BsonJson.h"
#include "platform/mongo/Client.h"
#include "platform/mongo/ConnectionPool.h"
#include "platform/mongo/KeptJson.h"

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace mongo {
namespace {

/// How far the documents are fetched ahead of those written: about half a batch of the catalog's. The next batch is
/// asked for once the reading reaches the end of the one in hand, which it does while the writing is this far behind;
/// a document changed before the reading reaches it is still read as it is then.
constexpr qsizetype kBytesAhead = 512 * 1024;
/// Once that far ahead, the reading waits until the writing has taken a quarter of it, and then reads a run of
/// documents: woken again for each document taken, it read one and slept again, hundreds of times for each batch.
constexpr qsizetype kBytesToResume = kBytesAhead / 4 * 3;
/// What the writing takes from the documents ahead before it says so, for the reading to go on.
constexpr qsizetype kBytesToSettle = 64 * 1024;

/// The next documents of a search, fetched on a thread of its own while those before them are written: the server
/// finds the next batch while the last one becomes JSON.
///
/// The two threads meet under the lock a run of documents at a time, and the blocks that hold the documents go back
/// and forth between them: where each document had a block of its own, made by the reading and freed by the writing,
/// the allocator's lock was contended for most of them, and one of the two slept on it each time (over a hundred times
/// for a page of 5,000, and as many waits for the lock of the documents, each a wake-up of a sleeping thread).
class ReadAhead {
public:
    /// Takes the cursor's documents, from the thread that it starts, until it is destroyed.
    ReadAhead(mongoc_cursor_t* cursor, ConnectionPool::Lease& lease)
        : m_cursor(cursor), m_lease(lease), m_reader([this] { read(); })
    {}

    ~ReadAhead()
    {
        {
            const std::scoped_lock lock(m_mutex);
            m_isStopped = true;
        }
        m_taken.notify_one();
        m_reader.join();
    }
    Q_DISABLE_COPY_MOVE(ReadAhead)

    /// The next document's bytes, empty at the end; fails as the cursor did, after the documents before the failure.
    /// `written` is the one before, whose block the reading uses again.
    Result<QByteArray> next(QByteArray written)
    {
        if (!written.isNull()) {
            m_bytesWritten += written.size();
            m_written.push_back(std::move(written));
        }
        // Takes all that has arrived at once, and tells what it has written a run at a time.
        if (m_nextInHand == m_inHand.size() || m_bytesWritten >= kBytesToSettle) {
            std::unique_lock lock(m_mutex);
            m_bytesAhead -= std::exchange(m_bytesWritten, 0);
            std::ranges::move(m_written, std::back_inserter(m_spare));
            m_written.clear();
            // Before any wait here, so that a reading that waits for room goes on.
            if (m_bytesAhead < kBytesToResume)
                m_taken.notify_one();
            if (m_nextInHand == m_inHand.size()) {
                m_arrived.wait(lock, [this] { return !m_documents.empty() || m_isAtEnd; });
                if (m_documents.empty()) {
                    if (m_failure)
                        return *m_failure;
                    return QByteArray();
                }
                m_inHand.clear(); // of blocks moved out already
                std::swap(m_inHand, m_documents);
                m_nextInHand = 0;
            }
        }
        return std::move(m_inHand[m_nextInHand++]);
    }

private:
    void read()
    {
        for (;;) {
            QByteArray bytes;
            {
                std::unique_lock lock(m_mutex);
                if (m_bytesAhead >= kBytesAhead)
                    m_taken.wait(lock, [this] { return m_bytesAhead < kBytesToResume || m_isStopped; });
                if (m_isStopped)
                    return;
                if (!m_spare.empty()) {
                    bytes = std::move(m_spare.back());
                    m_spare.pop_back();
                }
            }
            const bson_t* document = nullptr;
            const bool isRead = mongoc_cursor_next(m_cursor, &document);
            std::optional<Error> failure;
            if (bson_error_t error{}; !isRead && mongoc_cursor_error(m_cursor, &error))
                failure = ConnectionPool::toError(error);
            if (isRead) {
                // Within the block's room, resizing makes no new block.
                bytes.resize(qsizetype(document->len));
                std::memcpy(bytes.data(), bson_get_data(document), document->len);
            }
            {
                const std::scoped_lock lock(m_mutex);
                if (isRead) {
                    m_bytesAhead += bytes.size();
                    m_documents.push_back(std::move(bytes));
                } else {
                    if (failure)
                        m_lease.settle(*failure);
                    m_failure = std::move(failure);
                    m_isAtEnd = true;
                }
            }
            m_arrived.notify_one();
            if (!isRead)
                return;
        }
    }

    mongoc_cursor_t* const m_cursor;
    ConnectionPool::Lease& m_lease;

    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::condition_variable m_taken;
    std::vector<QByteArray> m_documents; // read, for the writing to take
    qsizetype m_bytesAhead = 0;          // read and not yet said to be written
    std::vector<QByteArray> m_spare;     // written, for the reading to fill again
    bool m_isAtEnd = false;
    bool m_isStopped = false;
    std::optional<Error> m_failure;

    // The writing's own.
    std::vector<QByteArray> m_inHand; // taken from those read
    size_t m_nextInHand = 0;
    std::vector<QByteArray> m_written; // not yet given back
    qsizetype m_bytesWritten = 0;      // not yet taken off `m_bytesAhead`

    std::thread m_reader; // last: it starts once the rest is made
};

/// The BSON of a filter. A thread mostly opens its next cursor with the filter of the search before, which a view asks
/// for again after each change, and which is then the same map, shared: the BSON of the last one is kept for it.
Result<const Bson*> filterBson(const Filter& filter)
{
    struct Made {
        Filter filter;
        Bson bson;
    };
    thread_local std::optional<Made> last;
    if (last && filter.isSharedWith(last->filter))
        return &last->bson;
    Result<Bson> bson = Bson::from(filter);
    RETURN_IF_FAILED(bson);
    last = Made{filter, std::move(*bson)};
    return &last->bson;
}

/// What the document server understands beside what mongod does, which refuses the option: a find that also counts
/// all of its matches, and gives their number beside its cursor. Its `hello` says whether it does.
constexpr const char* kCountsMatchesField = "findCountsMatches";
constexpr const char* kCountMatchesOption = "countMatches";
constexpr const char* kMatchCountField = "matchCount";

/// The ID of the server behind the connection, where it counts the matches of a find with its first batch; else 0.
Result<uint32_t> countingServer(ConnectionPool::Lease& lease)
{
    const auto server = lease.server();
    RETURN_IF_FAILED(server);
    const bson_t* const hello = mongoc_server_description_hello_response(*server);
    bson_iter_t field;
    const bool counts = hello && bson_iter_init_find(&field, hello, kCountsMatchesField) && bson_iter_as_bool(&field);
    return counts ? mongoc_server_description_id(*server) : 0;
}

/// The find command that the driver would send for the filter and settings, asking the server to count too.
Result<Bson> countingFind(const QByteArray& name, const bson_t& query, const bson_t& settings)
{
    Bson command;
    bson_t* const document = command.get();
    if (!bson_append_utf8(document, "find", -1, name.constData(), int(name.size())) ||
        !bson_append_document(document, "filter", -1, &query) || !bson_concat(document, &settings) ||
        !bson_append_bool(document, kCountMatchesOption, -1, true))
        return Error{kErrorDomain, InvalidDocument, "The search is too large to send"};
    return command;
}

/// While this thread waits for a page's first batch, which mostly brings the documents of its page before again.
void warmKeptJson(void*)
{
    KeptJson::ofThisThread().warm();
}

} // namespace

struct JsonCursor::State {
    template <typename T>
    using Handle = std::unique_ptr<T, void (*)(T*)>;

    ConnectionPool::Lease lease;
    Handle<mongoc_collection_t> collection;
    Handle<mongoc_cursor_t> cursor{nullptr, mongoc_cursor_destroy};
    /// Of a search that may take more than one batch: its documents are fetched ahead, from the first.
    bool readsAhead = false;
    std::unique_ptr<ReadAhead> ahead; // after the cursor that it reads, so that it ends first
    QByteArray document;              // the one being written, of those read ahead
    qsizetype count = 0;
    std::optional<qint64> matchCount;
    bool isAtEnd = false;
    /// Its own among the pages whose JSON the writing thread keeps.
    quint64 page = KeptJson::newPage();
    std::optional<Error> failure;

    /// The next document, or null at the end.
    Result<const bson_t*> next(bson_t& view)
    {
        if (!readsAhead) {
            const bson_t* document = nullptr;
            // The driver's own cursor sends its find for the first document.
            const std::optional<WhileAwaitingReply> warm =
                count == 0 ? std::make_optional<WhileAwaitingReply>(warmKeptJson, nullptr) : std::nullopt;
            if (mongoc_cursor_next(cursor.get(), &document))
                return document;
            if (bson_error_t error{}; mongoc_cursor_error(cursor.get(), &error)) {
                const Error failed = ConnectionPool::toError(error);
                lease.settle(failed);
                return failed;
            }
            return nullptr;
        }
        if (!ahead)
            ahead = std::make_unique<ReadAhead>(cursor.get(), lease);
        Result<QByteArray> fetched = ahead->next(std::exchange(document, {}));
        RETURN_IF_FAILED(fetched);
        document = std::move(*fetched);
        if (document.isEmpty())
            return nullptr;
        if (!bson_init_static(&view, reinterpret_cast<const uint8_t*>(document.constData()), size_t(document.size())))
            return Error{kErrorDomain, 1, "The database sent a document that can't be read"};
        return &view;
    }
};

JsonCursor::JsonCursor(std::unique_ptr<State> state) : m_state(std::move(state)) {}
JsonCursor::JsonCursor(JsonCursor&&) noexcept = default;
JsonCursor& JsonCursor::operator=(JsonCursor&&) noexcept = default;
JsonCursor::~JsonCursor() = default;

Result<JsonCursor> JsonCursor::open(std::shared_ptr<ConnectionPool> pool, const QByteArray& database,
                                    const QByteArray& name, const Filter& filter, const FindOptions& options,
                                    qint64 batchSize, MatchCount count)
{
    const auto query = filterBson(filter);
    const auto settings = Bson::findSettings(options, batchSize);
    RETURN_IF_FAILED(query);
    RETURN_IF_FAILED(settings);
    Result<ConnectionPool::Lease> lease = ConnectionPool::lend(std::move(pool));
    RETURN_IF_FAILED(lease);

    mongoc_client_t* const client = lease->get();
    mongoc_collection_t* collection = mongoc_client_get_collection(client, database.constData(), name.constData());
    auto state = std::make_unique<State>(std::move(*lease),
                                         State::Handle<mongoc_collection_t>(collection, mongoc_collection_destroy));
    // A page that fits in one batch is read on the caller's thread: only a larger one gains by reading ahead.
    state->readsAhead = batchSize > 0 && (options.limit <= 0 || options.limit > batchSize);
    const Result<uint32_t> server =
        count == MatchCount::WithFirstBatch && batchSize > 0 ? countingServer(state->lease) : Result<uint32_t>(0);
    RETURN_IF_FAILED(server);
    if (*server == 0) {
        // The driver asks the server for nothing until the first document is wanted.
        state->cursor.reset(mongoc_collection_find_with_opts(collection, (*query)->get(), settings->get(), nullptr));
        return JsonCursor(std::move(state));
    }

    // The find is sent now, and its cursor made from the reply, which also holds the number of matches.
    const auto command = countingFind(name, *(*query)->get(), *settings->get());
    RETURN_IF_FAILED(command);
    Bson target;
    if (!bson_append_int32(target.get(), "serverId", -1, int32_t(*server)))
        return Error{kErrorDomain, InvalidDocument, "The search can't be sent"};
    bson_t reply;
    bson_error_t error{};
    const WhileAwaitingReply warm(warmKeptJson, nullptr);
    if (!mongoc_client_read_command_with_opts(client, database.constData(), command->get(), nullptr, target.get(),
                                              &reply, &error)) {
        bson_destroy(&reply);
        const Error failed = ConnectionPool::toError(error);
        state->lease.settle(failed);
        return failed;
    }
    if (bson_iter_t field; bson_iter_init_find(&field, &reply, kMatchCountField) && BSON_ITER_HOLDS_INT64(&field))
        state->matchCount = bson_iter_int64(&field);
    // Later batches are asked for as the driver's own cursor asks.
    if (!bson_append_int64(target.get(), "batchSize", -1, batchSize)) {
        bson_destroy(&reply);
        return Error{kErrorDomain, InvalidDocument, "The search can't be sent"};
    }
    state->cursor.reset(mongoc_cursor_new_from_command_reply_with_opts(client, &reply, target.get()));
    return JsonCursor(std::move(state));
}

Result<bool> JsonCursor::appendTo(QByteArray& json, qsizetype bytes)
{
    State& state = *m_state;
    if (state.failure)
        return *state.failure;
    const qsizetype goal = json.size() + bytes;
    while (!state.isAtEnd && json.size() < goal) {
        bson_t view;
        const Result<const bson_t*> document = state.next(view);
        if (!document) {
            state.failure = document.error();
            return *state.failure;
        }
        const bson_t* const found = *document;
        if (!found) {
            state.isAtEnd = true;
            break;
        }
        if (state.count++ > 0)
            json += ',';
        if (!KeptJson::ofThisThread().append(json, *found, state.page)) {
            state.failure = Error{kJsonErrorDomain, 1, "A document holds a value that JSON can't express"};
            return *state.failure;
        }
    }
    return !state.isAtEnd;
}

qsizetype JsonCursor::count() const
{
    return m_state->count;
}

std::optional<qint64> JsonCursor::matchCount() const
{
    return m_state->matchCount;
}

} // namespace mongo

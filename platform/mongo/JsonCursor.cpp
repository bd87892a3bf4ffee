#include "platform/mongo/JsonCursor.h"

#include "platform/mongo/BsonJson.h"
#include "platform/mongo/ConnectionPool.h"

namespace mongo {

struct JsonCursor::State {
    template <typename T>
    using Handle = std::unique_ptr<T, void (*)(T*)>;

    ConnectionPool::Lease lease;
    Handle<mongoc_collection_t> collection;
    Handle<mongoc_cursor_t> cursor{nullptr, mongoc_cursor_destroy};
    qsizetype count = 0;
    bool isAtEnd = false;
    std::optional<Error> failure;
};

JsonCursor::JsonCursor(std::unique_ptr<State> state) : m_state(std::move(state)) {}
JsonCursor::JsonCursor(JsonCursor&&) noexcept = default;
JsonCursor& JsonCursor::operator=(JsonCursor&&) noexcept = default;
JsonCursor::~JsonCursor() = default;

Result<JsonCursor> JsonCursor::open(std::shared_ptr<ConnectionPool> pool, const QByteArray& database,
                                    const QByteArray& name, const Filter& filter, const QVariantMap& settings)
{
    const auto query = Bson::from(filter);
    const auto options = Bson::from(settings);
    RETURN_IF_FAILED(query);
    RETURN_IF_FAILED(options);
    Result<ConnectionPool::Lease> lease = ConnectionPool::lend(std::move(pool));
    RETURN_IF_FAILED(lease);

    mongoc_collection_t* collection =
        mongoc_client_get_collection(lease->get(), database.constData(), name.constData());
    auto state = std::make_unique<State>(std::move(*lease),
                                         State::Handle<mongoc_collection_t>(collection, mongoc_collection_destroy));
    // The driver asks the server for nothing until the first document is wanted.
    state->cursor.reset(mongoc_collection_find_with_opts(collection, query->get(), options->get(), nullptr));
    return JsonCursor(std::move(state));
}

Result<bool> JsonCursor::appendTo(QByteArray& json, qsizetype bytes)
{
    State& state = *m_state;
    if (state.failure)
        return *state.failure;
    const qsizetype goal = json.size() + bytes;
    while (!state.isAtEnd && json.size() < goal) {
        const bson_t* document = nullptr;
        if (!mongoc_cursor_next(state.cursor.get(), &document)) {
            if (bson_error_t error{}; mongoc_cursor_error(state.cursor.get(), &error)) {
                state.failure = ConnectionPool::toError(error);
                state.lease.settle(*state.failure);
                return *state.failure;
            }
            state.isAtEnd = true;
            break;
        }
        if (state.count++ > 0)
            json += ',';
        if (!appendJson(json, *document)) {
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

} // namespace mongo

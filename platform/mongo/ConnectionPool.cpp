#include "platform/mongo/ConnectionPool.h"

#include "platform/Memory.h"
#include "platform/mongo/Client.h"

// The driver's own way to open a connection's stream, which its library exports though its headers of this version do
// not declare it. `client` is the connection's.
extern "C" mongoc_stream_t* mongoc_client_default_stream_initiator(const mongoc_uri_t* address,
                                                                   const mongoc_host_list_t* host, void* client,
                                                                   bson_error_t* error);

namespace mongo {
namespace {

constexpr size_t kMostIdleConnections = 16;

/// The work that this thread set aside for its next wait for a reply.
struct AwaitedWork {
    void (*work)(void*) = nullptr;
    void* context = nullptr;
};
thread_local AwaitedWork awaitedWork;

/// The connection's stream as the driver makes it, which runs the work that a thread set aside (`WhileAwaitingReply`)
/// at its first read after a write: the command has gone, and the reply is not read before the work is done.
///
/// The driver's stream reads through a buffer of its own, which copies each reply once more on its way: where the
/// stream below it is the socket itself, that one is read and written, and the buffer, never filled, is left empty.
class AwaitingStream {
public:
    /// Takes `made`, the driver's stream; `io` is the one to read and write, `made` or one beneath it.
    static mongoc_stream_t* wrap(mongoc_stream_t* made, mongoc_stream_t* io)
    {
        auto* const wrapped = new AwaitingStream(made, io);
        return &wrapped->m_stream;
    }

private:
    /// Not one of the driver's own kinds, which it may take the stream for.
    static constexpr int kType = 0x7452;

    AwaitingStream(mongoc_stream_t* made, mongoc_stream_t* io) : m_made(made), m_io(io)
    {
        mongoc_stream_t& stream = m_stream;
        stream.type = kType;
        stream.destroy = [](mongoc_stream_t* self) {
            mongoc_stream_destroy(madeOf(self));
            delete &of(self);
        };
        stream.failed = [](mongoc_stream_t* self) {
            mongoc_stream_failed(madeOf(self));
            delete &of(self);
        };
        stream.close = [](mongoc_stream_t* self) { return mongoc_stream_close(madeOf(self)); };
        stream.flush = [](mongoc_stream_t* self) { return mongoc_stream_flush(ioOf(self)); };
        stream.writev = [](mongoc_stream_t* self, mongoc_iovec_t* pieces, size_t count, int32_t timeout) {
            const ssize_t written = mongoc_stream_writev(ioOf(self), pieces, count, timeout);
            if (written > 0)
                of(self).m_hasSent = true;
            return written;
        };
        stream.readv = [](mongoc_stream_t* self, mongoc_iovec_t* pieces, size_t count, size_t least, int32_t timeout) {
            if (std::exchange(of(self).m_hasSent, false) && awaitedWork.work) {
                const AwaitedWork awaited = std::exchange(awaitedWork, {});
                awaited.work(awaited.context);
            }
            return mongoc_stream_readv(ioOf(self), pieces, count, least, timeout);
        };
        stream.setsockopt = [](mongoc_stream_t* self, int level, int name, void* value, mongoc_socklen_t size) {
            return mongoc_stream_setsockopt(ioOf(self), level, name, value, size);
        };
        stream.get_base_stream = madeOf;
        stream.check_closed = [](mongoc_stream_t* self) { return mongoc_stream_check_closed(ioOf(self)); };
        stream.poll = [](mongoc_stream_poll_t* streams, size_t count, int32_t timeout) {
            std::vector<mongoc_stream_poll_t> inner(streams, streams + count);
            for (mongoc_stream_poll_t& each : inner) {
                if (each.stream->type == kType)
                    each.stream = ioOf(each.stream);
            }
            const ssize_t ready = mongoc_stream_poll(inner.data(), count, timeout);
            for (size_t index = 0; index < count; ++index)
                streams[index].revents = inner[index].revents;
            return ready;
        };
        stream.timed_out = [](mongoc_stream_t* self) { return mongoc_stream_timed_out(ioOf(self)); };
        stream.should_retry = [](mongoc_stream_t* self) { return mongoc_stream_should_retry(ioOf(self)); };
    }

    static AwaitingStream& of(mongoc_stream_t* stream)
    {
        return *reinterpret_cast<AwaitingStream*>(reinterpret_cast<char*>(stream) - offsetof(AwaitingStream, m_stream));
    }
    static mongoc_stream_t* madeOf(mongoc_stream_t* stream) { return of(stream).m_made; }
    static mongoc_stream_t* ioOf(mongoc_stream_t* stream) { return of(stream).m_io; }

    mongoc_stream_t m_stream{}; // the driver knows the stream by its address
    mongoc_stream_t* const m_made;
    mongoc_stream_t* const m_io;
    bool m_hasSent = false;
};

/// The driver's stream to the server, as it would make it, in an `AwaitingStream`. `client` is the connection's.
mongoc_stream_t* openStream(const mongoc_uri_t* address, const mongoc_host_list_t* host, void* client,
                            bson_error_t* error)
{
    mongoc_stream_t* const made = mongoc_client_default_stream_initiator(address, host, client, error);
    if (!made)
        return nullptr;
    // Without TLS, the driver's stream is its buffer over the socket.
    mongoc_stream_t* const below = mongoc_stream_get_base_stream(made);
    return AwaitingStream::wrap(made, below && !mongoc_uri_get_tls(address) ? below : made);
}

void startDriver()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // A page's reply is read into buffers of a few hundred kilobytes, and becomes values that take as much
        // again, all freed once it has been read: faulting them in anew took a third of the driver's time for a page.
        memory::keepFreedBlocks();
        mongoc_init();
        mongoc_log_set_handler(nullptr, nullptr); // Failures reach the caller, who knows whether they are news.
    });
}

Error unreachable(int port)
{
    return {kErrorDomain, Unreachable, QString("No database can listen on port %1").arg(port)};
}

} // namespace

WhileAwaitingReply::WhileAwaitingReply(void (*work)(void*), void* context)
{
    awaitedWork = {work, context};
}

WhileAwaitingReply::~WhileAwaitingReply()
{
    awaitedWork = {};
}

Error ConnectionPool::toError(const bson_error_t& error)
{
    const QString message = QString::fromUtf8(error.message);
    switch (error.domain) {
    case MONGOC_ERROR_SERVER:
    case MONGOC_ERROR_WRITE_CONCERN:
        return {kErrorDomain, int(error.code), message};
    case MONGOC_ERROR_STREAM:
    case MONGOC_ERROR_SERVER_SELECTION:
    case MONGOC_ERROR_PROTOCOL:
    case MONGOC_ERROR_CLIENT:
        return {kErrorDomain, Unreachable, message};
    default:
        return {kErrorDomain, InvalidDocument, message};
    }
}

ConnectionPool::Connection ConnectionPool::take()
{
    if (const std::scoped_lock lock(m_mutex); !m_idle.empty()) {
        Connection connection = std::move(m_idle.back());
        m_idle.pop_back();
        return connection;
    }
    startDriver();
    const QString address = QString("mongodb://127.0.0.1:%1/?directConnection=true&retryReads=false&retryWrites=false");
    Connection connection{.client{mongoc_client_new(qPrintable(address.arg(m_port)))}};
    if (connection.client) {
        mongoc_client_set_error_api(connection.client.get(), MONGOC_ERROR_API_VERSION_2);
        mongoc_client_set_stream_initiator(connection.client.get(), openStream, connection.client.get());
    }
    return connection;
}

Result<> ConnectionPool::use(const std::function<bool(mongoc_client_t*, bson_error_t*)>& work)
{
    Connection connection = take();
    if (!connection.client)
        return unreachable(m_port);

    bson_error_t error{};
    const Result<> result = work(connection.client.get(), &error) ? Result<>() : toError(error);
    giveBack(std::move(connection), result);
    return result;
}

void ConnectionPool::giveBack(Connection connection, const Result<>& result)
{
    const std::scoped_lock lock(m_mutex);
    if (!result && result.error().code == Unreachable)
        m_idle.clear(); // They lead to the same dead server, and this one would refuse to try again for seconds.
    else if (m_idle.size() < kMostIdleConnections)
        m_idle.push_back(std::move(connection));
}

Result<ConnectionPool::Lease> ConnectionPool::lend(std::shared_ptr<ConnectionPool> pool)
{
    Connection connection = pool->take();
    if (!connection.client)
        return unreachable(pool->m_port);
    return Lease(std::move(pool), std::move(connection));
}

ConnectionPool::Lease::Lease(std::shared_ptr<ConnectionPool> pool, Connection connection)
    : m_pool(std::move(pool)), m_connection(std::move(connection))
{}

ConnectionPool::Lease::~Lease()
{
    if (m_pool && m_connection.client)
        m_pool->giveBack(std::move(m_connection), m_result);
}

Result<const mongoc_server_description_t*> ConnectionPool::Lease::server()
{
    // A server that has gone since fails the connection's next call, and the connection is given up.
    if (!m_connection.server) {
        bson_error_t error{};
        m_connection.server.reset(mongoc_client_select_server(m_connection.client.get(), false, nullptr, &error));
        if (!m_connection.server) {
            const Error failed = toError(error);
            settle(failed);
            return failed;
        }
    }
    return m_connection.server.get();
}

Result<QVariantMap> ConnectionPool::run(const QByteArray& database, const char* name, const QVariant& value,
                                        const QVariantMap& options)
{
    const auto command = Bson::command(name, value, options);
    RETURN_IF_FAILED(command);
    QVariantMap answer;
    RETURN_IF_FAILED(use([&](mongoc_client_t* client, bson_error_t* error) {
        bson_t reply;
        const bool ran =
            mongoc_client_command_simple(client, database.constData(), command->get(), nullptr, &reply, error);
        answer = toVariantMap(reply);
        bson_destroy(&reply);
        return ran;
    }));
    const QVariant failure = answer.value("writeErrors").toList().value(0, answer.value("writeConcernError"));
    if (failure.isValid())
        return Error{kErrorDomain, failure.toMap().value("code").toInt(), failure.toMap().value("errmsg").toString()};
    return answer;
}

} // namespace mongo

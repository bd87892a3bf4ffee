#include "platform/mongo/ConnectionPool.h"

#include "platform/Memory.h"
#include "platform/mongo/Client.h"

namespace mongo {
namespace {

constexpr size_t kMostIdleConnections = 16;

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
    if (connection.client)
        mongoc_client_set_error_api(connection.client.get(), MONGOC_ERROR_API_VERSION_2);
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

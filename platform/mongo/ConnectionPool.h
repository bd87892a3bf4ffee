#pragma once

// Private to this library.

#include "platform/mongo/Bson.h"

#include <mongoc/mongoc.h>

#include <mutex>
#include <vector>

namespace mongo {

/// Lends connections to one server. The driver's own pool is not used: it keeps monitor threads, and waits for a
/// server that is gone where we want to fail at once.
class ConnectionPool {
    struct Destroy {
        void operator()(mongoc_client_t* client) const { mongoc_client_destroy(client); }
        void operator()(mongoc_server_description_t* server) const { mongoc_server_description_destroy(server); }
    };
    struct Connection {
        std::unique_ptr<mongoc_client_t, Destroy> client;
        std::unique_ptr<mongoc_server_description_t, Destroy> server; ///< once asked for
    };

public:
    /// A connection that no other thread has, for work that spans several calls, such as the batches of a cursor.
    /// It goes back to the pool when the lease ends.
    class Lease {
    public:
        Lease(Lease&&) noexcept = default;
        Lease& operator=(Lease&&) noexcept = default;
        ~Lease();

        mongoc_client_t* get() const { return m_connection.client.get(); }

        /// The server behind the connection, as it described itself when the connection was made: asked for once for
        /// each connection, as a copy of the driver's description costs a few allocations. Fails, and settles the
        /// lease so, where none answers.
        Result<const mongoc_server_description_t*> server();

        /// Tells how the work went: a connection to a server that is gone takes the others with it.
        void settle(const Result<>& result) { m_result = result; }

    private:
        friend class ConnectionPool;
        Lease(std::shared_ptr<ConnectionPool> pool, Connection connection);

        std::shared_ptr<ConnectionPool> m_pool;
        Connection m_connection;
        Result<> m_result;
    };

    explicit ConnectionPool(int port) : m_port(port) {}

    int port() const { return m_port; }

    /// Runs `work` with a connection that no other thread has. It answers false after filling in the error.
    Result<> use(const std::function<bool(mongoc_client_t*, bson_error_t*)>& work);

    /// Lends a connection until the lease ends.
    static Result<Lease> lend(std::shared_ptr<ConnectionPool> pool);

    /// Runs a command and gives its reply. A write that the reply reports as failed is an error too.
    Result<QVariantMap> run(const QByteArray& database, const char* name, const QVariant& value,
                            const QVariantMap& options = {});

    /// The driver's error as one of ours.
    static Error toError(const bson_error_t& error);

private:
    Connection take();
    void giveBack(Connection connection, const Result<>& result);

    const int m_port;
    std::mutex m_mutex;
    std::vector<Connection> m_idle;
};

} // namespace mongo

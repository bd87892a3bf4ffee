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
public:
    explicit ConnectionPool(int port) : m_port(port) {}

    int port() const { return m_port; }

    /// Runs `work` with a connection that no other thread has. It answers false after filling in the error.
    Result<> use(const std::function<bool(mongoc_client_t*, bson_error_t*)>& work);

    /// Runs a command and gives its reply. A write that the reply reports as failed is an error too.
    Result<QVariantMap> run(const QByteArray& database, const char* name, const QVariant& value,
                            const QVariantMap& options = {});

private:
    struct Destroy {
        void operator()(mongoc_client_t* client) const { mongoc_client_destroy(client); }
    };
    using Connection = std::unique_ptr<mongoc_client_t, Destroy>;

    Connection take();

    const int m_port;
    std::mutex m_mutex;
    std::vector<Connection> m_idle;
};

} // namespace mongo

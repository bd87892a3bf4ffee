// The processes of the design's limit (`Design.h`), the product's hops done the cheapest way:
//
//   bench-hops store <database>     the store: one SQLite connection that reads and writes, one thread
//   bench-hops http <store port>    a bare HTTP server in front of it, a thread for each connection
//
// Each listens on a port of loopback that it chooses, and writes "ready <port>" on its output when it takes
// connections. It ends when its input closes, as when the program that started it ends.
//
// The store answers a line with a head of two 64-bit numbers, the count and the length of what follows, and a JSON
// array of the bodies that it read:
//
//   page <limit>           the kept count, and the newest outside the trash by the (trash, importdate) index
//   rated <limit>          the kept count, and the highest rated outside the trash by the rating index
//   text <limit> <word>    the count and the newest of the word's matches, by the text table
//   write                  a write, as the catalog's servers are written to before each search; an empty array
//
// The HTTP server asks the store for each request's path and query (`/page?limit=100`, `/text?limit=100&word=…`)
// over a connection that it keeps, and answers `{"code":0,"total":…,"items":[…]}`.

#include "bench/Queries.h"
#include "platform/sqlite/Database.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Head {
    int64_t count = 0;
    int64_t length = 0;
};

bool writeAll(int socket, const iovec* pieces, int count)
{
    std::vector<iovec> left(pieces, pieces + count);
    size_t first = 0;
    while (first < left.size()) {
        msghdr message{};
        message.msg_iov = left.data() + first;
        message.msg_iovlen = left.size() - first;
        ssize_t sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        while (first < left.size() && size_t(sent) >= left[first].iov_len)
            sent -= ssize_t(left[first++].iov_len);
        if (first < left.size()) {
            left[first].iov_base = static_cast<char*>(left[first].iov_base) + sent;
            left[first].iov_len -= size_t(sent);
        }
    }
    return true;
}

bool readAll(int socket, void* into, size_t size)
{
    auto* at = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t read = ::recv(socket, at, size, 0);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        at += read;
        size -= size_t(read);
    }
    return true;
}

void noDelay(int socket)
{
    const int on = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

/// A socket that listens on loopback, with the port that the system chose.
std::pair<int, int> listenOnLoopback()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {-1, 0};
    return {listener, ntohs(address.sin_port)};
}

void sayReady(int port)
{
    std::printf("ready %d\n", port);
    std::fflush(stdout);
}

/// Whether the program that started this one is still there: its end closes this one's input.
bool isWanted(const pollfd& input)
{
    return (input.revents & (POLLHUP | POLLERR | POLLIN)) == 0;
}

class Store {
public:
    explicit Store(std::unique_ptr<sqlite::Database> database) : m_database(std::move(database)) {}

    /// The answer to one line, or false for a line that it does not know.
    bool answer(const std::string& line, Head& head, std::string& bodies)
    {
        char kind[16] = {};
        int limit = 0;
        char word[64] = {};
        const int fields = std::sscanf(line.c_str(), "%15s %d %63s", kind, &limit, word);
        bodies.clear();
        head = {};
        if (fields == 1 && std::strcmp(kind, "write") == 0) {
            bodies = "[]";
            head.length = 2;
            return bool(m_database->execute("UPDATE documents SET rating = rating WHERE id = 1"));
        }
        if (fields == 2 && std::strcmp(kind, "page") == 0)
            return read(bench::queries::kUntrashedCount, {}, bench::queries::newest("json"), {limit}, head, bodies);
        if (fields == 2 && std::strcmp(kind, "rated") == 0)
            return read(bench::queries::kUntrashedCount, {}, bench::queries::highestRated("json"), {limit}, head,
                        bodies);
        if (fields == 3 && std::strcmp(kind, "text") == 0) {
            const QVariantList parameters = bench::queries::textParameters(QString::fromUtf8(word));
            return read(bench::queries::textCount(), parameters, bench::queries::textRead("json"),
                        parameters + QVariantList{limit}, head, bodies);
        }
        return false;
    }

private:
    bool read(const QString& countSQL, const QVariantList& countParameters, const QString& readSQL,
              const QVariantList& readParameters, Head& head, std::string& bodies)
    {
        const Result<> counted = m_database->forEachRow(countSQL, countParameters, [&](const sqlite::Row& row) {
            head.count = row.integer(0);
            return false;
        });
        bodies += '[';
        const Result<> read = m_database->forEachRow(readSQL, readParameters, [&](const sqlite::Row& row) {
            if (bodies.size() > 1)
                bodies += ',';
            const QByteArrayView json = row.bytes(0);
            bodies.append(json.data(), size_t(json.size()));
            return true;
        });
        bodies += ']';
        head.length = int64_t(bodies.size());
        return counted && read;
    }

    std::unique_ptr<sqlite::Database> m_database;
};

int serveStore(const char* path)
{
    auto database = sqlite::Database::open(QString::fromUtf8(path));
    if (!database) {
        std::fprintf(stderr, "%s\n", qPrintable(database.error().description));
        return 1;
    }
    Store store(std::move(*database));
    const auto [listener, port] = listenOnLoopback();
    if (listener < 0)
        return 1;
    sayReady(port);

    // One thread, as the store has one connection: it reads whichever connection has a whole line.
    std::vector<pollfd> watched{{STDIN_FILENO, POLLIN, 0}, {listener, POLLIN, 0}};
    std::vector<std::string> lines(2);
    Head head;
    std::string bodies;
    bodies.reserve(1 << 20);
    while (::poll(watched.data(), watched.size(), -1) >= 0 && isWanted(watched[0])) {
        if (watched[1].revents & POLLIN) {
            const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0) {
                noDelay(connection);
                watched.push_back({connection, POLLIN, 0});
                lines.emplace_back();
            }
        }
        for (size_t index = 2; index < watched.size(); ++index) {
            if (watched[index].revents == 0)
                continue;
            char chunk[512];
            const ssize_t read = ::recv(watched[index].fd, chunk, sizeof chunk, 0);
            bool isOpen = read > 0;
            if (isOpen)
                lines[index].append(chunk, size_t(read));
            for (size_t end; isOpen && (end = lines[index].find('\n')) != std::string::npos;) {
                const std::string line = lines[index].substr(0, end);
                lines[index].erase(0, end + 1);
                if (!store.answer(line, head, bodies))
                    head = {-1, 0};
                const iovec pieces[] = {{&head, sizeof head}, {bodies.data(), bodies.size()}};
                isOpen = writeAll(watched[index].fd, pieces, 2);
            }
            if (!isOpen) {
                ::close(watched[index].fd);
                watched.erase(watched.begin() + ptrdiff_t(index));
                lines.erase(lines.begin() + ptrdiff_t(index));
                --index;
            }
        }
    }
    return 0;
}

/// The HTTP server's connection to the store, one for each of its threads.
class StoreConnection {
public:
    explicit StoreConnection(int port) : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(port));
        if (m_socket >= 0 && ::connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(m_socket);
            m_socket = -1;
        }
        if (m_socket >= 0)
            noDelay(m_socket);
    }
    ~StoreConnection()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    StoreConnection(const StoreConnection&) = delete;
    StoreConnection& operator=(const StoreConnection&) = delete;

    /// The reply as the HTTP server sends it: the bodies read straight into their place in it. Null on failure.
    char* ask(const std::string& line, size_t& size)
    {
        const iovec piece{const_cast<char*>(line.data()), line.size()};
        Head head;
        if (m_socket < 0 || !writeAll(m_socket, &piece, 1) || !readAll(m_socket, &head, sizeof head) || head.count < 0)
            return nullptr;
        char total[48];
        const int totalLength = std::snprintf(
            total, sizeof total, "{\"code\":0,\"total\":%lld,\"items\":", static_cast<long long>(head.count));
        size = size_t(totalLength) + size_t(head.length) + 1;
        char* reply = static_cast<char*>(std::malloc(size));
        std::memcpy(reply, total, size_t(totalLength));
        if (!readAll(m_socket, reply + totalLength, size_t(head.length))) {
            std::free(reply);
            return nullptr;
        }
        reply[size - 1] = '}';
        return reply;
    }

private:
    int m_socket;
};

int g_storePort = 0;

MHD_Result answerHTTP(void*, MHD_Connection* connection, const char* url, const char*, const char*, const char*,
                      size_t*, void** state)
{
    // The first call of a request only tells of its head.
    if (*state == nullptr) {
        *state = connection;
        return MHD_YES;
    }
    thread_local StoreConnection store(g_storePort);
    const char* limit = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "limit");
    const char* word = MHD_lookup_connection_value(connection, MHD_GET_ARGUMENT_KIND, "word");
    std::string line = std::string(url + (url[0] == '/'));
    if (limit)
        line += std::string(" ") + limit;
    if (word)
        line += std::string(" ") + word;
    line += '\n';
    size_t size = 0;
    char* reply = store.ask(line, size);
    if (!reply)
        return MHD_NO;
    MHD_Response* response = MHD_create_response_from_buffer(size, reply, MHD_RESPMEM_MUST_FREE);
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "application/json");
    const MHD_Result queued = MHD_queue_response(connection, MHD_HTTP_OK, response);
    MHD_destroy_response(response);
    return queued;
}

int serveHTTP(int storePort)
{
    g_storePort = storePort;
    MHD_Daemon* daemon = MHD_start_daemon(MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD, 0, nullptr,
                                          nullptr, &answerHTTP, nullptr, MHD_OPTION_END);
    if (!daemon)
        return 1;
    const MHD_DaemonInfo* bound = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
    sayReady(bound ? bound->port : 0);
    char ignored[64];
    while (::read(STDIN_FILENO, ignored, sizeof ignored) > 0) {
    }
    MHD_stop_daemon(daemon);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "store") == 0)
        return serveStore(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "http") == 0)
        return serveHTTP(std::atoi(argv[2]));
    std::fprintf(stderr, "Usage: bench-hops store <database> | http <store port>\n");
    return 2;
}

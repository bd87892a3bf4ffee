/*
 * Times searches across process boundaries: it starts a store and an HTTP server, sends requests
 * to either over loopback, and checks each answer against what the search expects. The store has
 * to be up first, since the server is started with its port. The work and the writes before it
 * share one `State` with its curl handle, socket and buffers, so they have to run one at a time.
 * The processes end when the last holder of that state is gone.
 */
#include "bench/Design.h"

#include <curl/curl.h>
#include <simdjson.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bench {
namespace {

/// Starts one of the design's processes and waits until it takes connections. Its port, or 0.
int startHops(QProcess& process, const QStringList& arguments)
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationDirPath() + "/bench-hops", arguments);
    QByteArray said;
    // The limit of a minute is for each wait. A process that fails to start or ends without a line
    // leaves the loop too and gives 0; `ready 40123` gives 40123.
    while (!said.contains('\n') && process.waitForReadyRead(60'000))
        said += process.readAllStandardOutput();
    return said.startsWith("ready ") ? said.mid(6).trimmed().toInt() : 0;
}

void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.closeWriteChannel(); // its end
    if (!process.waitForFinished(10'000))
        process.kill();
}

bool sendAll(int socket, const char* bytes, size_t size)
{
    while (size > 0) {
        // May take fewer bytes than asked, so the loop goes on with the rest. MSG_NOSIGNAL makes a
        // closed connection an error here rather than a signal that would end the process.
        const ssize_t sent = ::send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        bytes += sent;
        size -= size_t(sent);
    }
    return true;
}

bool receiveAll(int socket, char* into, size_t size)
{
    while (size > 0) {
        const ssize_t read = ::recv(socket, into, size, 0);
        // 0 means that the other side has closed, which is a failure too, as the full size is
        // expected.
        if (read <= 0)
            return false;
        into += read;
        size -= size_t(read);
    }
    return true;
}

/// Every value of a reply, as a client that shows them reads each: the sum of its numbers and the lengths of its texts.
double visit(simdjson::dom::element value)
{
    // An object with the one member `total` of value 3 gives 5 for the key and 3 for the value, so
    // 8.
    double sum = 0;
    switch (value.type()) {
    case simdjson::dom::element_type::OBJECT:
        for (const simdjson::dom::key_value_pair member : simdjson::dom::object(value))
            sum += double(member.key.size()) + visit(member.value);
        break;
    case simdjson::dom::element_type::ARRAY:
        for (const simdjson::dom::element element : simdjson::dom::array(value))
            sum += visit(element);
        break;
    case simdjson::dom::element_type::STRING:
        sum = double(value.get_string().value_unsafe().size());
        break;
    case simdjson::dom::element_type::INT64:
        sum = double(value.get_int64().value_unsafe());
        break;
    case simdjson::dom::element_type::UINT64:
        sum = double(value.get_uint64().value_unsafe());
        break;
    case simdjson::dom::element_type::DOUBLE:
        sum = value.get_double().value_unsafe();
        break;
    case simdjson::dom::element_type::BOOL:
        sum = value.get_bool().value_unsafe() ? 1 : 0;
        break;
    case simdjson::dom::element_type::NULL_VALUE:
        break;
    }
    return sum;
}

size_t appendReply(char* bytes, size_t size, size_t count, void* reply)
{
    // curl may hand over a reply in several pieces, so each is appended. Returning another number
    // than the bytes given would make curl abort the transfer.
    static_cast<std::string*>(reply)->append(bytes, size * count);
    return size * count;
}

} // namespace

struct DesignHops::State {
    QProcess store;
    QProcess server;
    int storePort = 0;
    int serverPort = 0;
    CURL* client = nullptr;
    std::string reply;
    simdjson::dom::parser reader; ///< Kept, with its room, from one reply to the next, as a client keeps its reader.
    int storeSocket = -1;
    std::string page;

    // Also runs for a state that `start` gave up half-way, so each part may still be unset. The
    // server is stopped before the store that it asks.
    ~State()
    {
        if (client)
            curl_easy_cleanup(client);
        if (storeSocket >= 0)
            ::close(storeSocket);
        stop(server);
        stop(store);
    }

    /// One request over HTTP, read into values and visited. The count of the reply and its items.
    Result<std::pair<qint64, qint64>> get(const QByteArray& path)
    {
        reply.clear();
        const QByteArray url = "http://127.0.0.1:" + QByteArray::number(serverPort) + path;
        curl_easy_setopt(client, CURLOPT_URL, url.constData());
        long status = 0;
        if (curl_easy_perform(client) != CURLE_OK ||
            curl_easy_getinfo(client, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200)
            return Error{"Bench", 1, "The design's server did not answer " + QString::fromUtf8(path)};
        // The reader reads a little past the end.
        if (reply.capacity() < reply.size() + simdjson::SIMDJSON_PADDING)
            reply.reserve(reply.size() + simdjson::SIMDJSON_PADDING);
        simdjson::dom::element values;
        simdjson::dom::array items;
        int64_t total = 0;
        // `false` says that the room after the text is already there, so the parser makes no copy.
        // The values live in the parser and hold until its next parse.
        if (reader.parse(reply.data(), reply.size(), false).get(values) != simdjson::SUCCESS ||
            values["items"].get(items) != simdjson::SUCCESS || values["total"].get(total) != simdjson::SUCCESS)
            return Error{"Bench", 1, "The design's server answered no page"};
        if (!(visit(values) > 0))
            return Error{"Bench", 1, "The design's page has no values"};
        return std::pair<qint64, qint64>{total, qint64(items.size())};
    }

    /// One request of the store, its page kept in `page` as the JSON that it sent. The count that it gave.
    Result<qint64> ask(const QByteArray& line)
    {
        // The answer begins with these 16 bytes in the machine's own byte order, which both ends
        // share on loopback, and `length` bytes of page follow. A negative count is taken as a
        // failure.
        struct {
            int64_t count;
            int64_t length;
        } head{};
        if (!sendAll(storeSocket, line.constData(), size_t(line.size())) ||
            !receiveAll(storeSocket, reinterpret_cast<char*>(&head), sizeof head) || head.count < 0)
            return Error{"Bench", 1, "The design's store did not answer " + QString::fromUtf8(line.trimmed())};
        page.resize(size_t(head.length));
        if (!receiveAll(storeSocket, page.data(), page.size()))
            return Error{"Bench", 1, "The design's store ended its answer"};
        return head.count;
    }
};

// The state becomes shared here, because the work that `overHTTP` and `ofStore` return may outlive
// this object.
DesignHops::DesignHops(std::unique_ptr<State> state) : m_state(std::move(state)) {}

DesignHops::~DesignHops() = default;

Result<std::unique_ptr<DesignHops>> DesignHops::start(int count)
{
    const auto table = plainTableCopy(count);
    RETURN_IF_FAILED(table);
    auto state = std::make_unique<State>();
    state->storePort = startHops(state->store, {"store", *table});
    RETURN_IF_FAILED(expect(state->storePort > 0, "the design's store to start"));
    state->serverPort = startHops(state->server, {"http", QString::number(state->storePort)});
    RETURN_IF_FAILED(expect(state->serverPort > 0, "the design's HTTP server to start"));

    state->client = curl_easy_init();
    curl_easy_setopt(state->client, CURLOPT_WRITEFUNCTION, &appendReply);
    // curl keeps this address. The state stays where it is on the heap while its ownership passes
    // on, so the address holds.
    curl_easy_setopt(state->client, CURLOPT_WRITEDATA, &state->reply);
    curl_easy_setopt(state->client, CURLOPT_TCP_NODELAY, 1L);
    state->reply.reserve(1 << 20);

    state->storeSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(state->storePort));
    RETURN_IF_FAILED(
        expect(state->storeSocket >= 0 &&
                   ::connect(state->storeSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0,
               "a connection to the design's store"));
    // Without this, Nagle's algorithm could hold back a small request until earlier bytes are
    // acknowledged.
    const int on = 1;
    ::setsockopt(state->storeSocket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    state->page.reserve(1 << 20);
    return std::unique_ptr<DesignHops>(new DesignHops(std::move(state)));
}

Timed DesignHops::overHTTP(const Search& search) const
{
    QByteArray path = '/' + search.kind.toUtf8() + "?limit=" + QByteArray::number(search.limit);
    if (!search.word.isEmpty())
        path += "&word=" + QUrl::toPercentEncoding(search.word);
    const auto work = [state = m_state, path, search]() -> Result<> {
        const auto found = state->get(path);
        RETURN_IF_FAILED(found);
        // The count covers all matches and the items only the page: of 95,000 with a limit of 100,
        // 100 items come.
        return expect(found->first == search.total && found->second == std::min(search.total, search.limit),
                      "the design's page of " + QString::fromUtf8(path));
    };
    const auto write = [state = m_state]() -> Result<> {
        // Goes through `get` as well, so the answer to a write has to be a page with `total` and
        // `items` too.
        RETURN_IF_FAILED(state->get("/write"));
        return {};
    };
    return {work, write};
}

Timed DesignHops::ofStore(const Search& search) const
{
    // For example `text 100 kestrel`. The line break ends the request, and the word goes in
    // unescaped, so it may not hold one itself.
    QByteArray line = search.kind.toUtf8() + ' ' + QByteArray::number(search.limit);
    if (!search.word.isEmpty())
        line += ' ' + search.word.toUtf8();
    line += '\n';
    const auto work = [state = m_state, line, search]() -> Result<> {
        const auto count = state->ask(line);
        RETURN_IF_FAILED(count);
        const std::string& page = state->page;
        // The page is not parsed, which keeps a reader's time out of the store's hop. It needs
        // brackets at both ends, and more than `[]` if anything matches.
        return expect(*count == search.total && page.starts_with('[') && page.ends_with(']') &&
                          (search.total == 0 || page.size() > 2),
                      "the design's store to answer " + QString::fromUtf8(line.trimmed()));
    };
    const auto write = [state = m_state]() -> Result<> {
        RETURN_IF_FAILED(state->ask("write\n"));
        return {};
    };
    return {work, write};
}

} // namespace bench

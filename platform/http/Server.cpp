#include "platform/http/Server.h"

#include "platform/FileDescriptor.h"
#include "platform/Log.h"
#include "platform/Machine.h"
#include "platform/http/ByteRange.h"
#include "platform/http/FormFileName.h"

#include <QMimeDatabase>
#include <QUrl>

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <microhttpd.h>
#include <numeric>
#include <sys/stat.h>

namespace http {

namespace {

// Each connection's own memory, which libmicrohttpd zeroes whole after every request. It holds a request's header
// (so a header of more than about 100 KB is refused with 431), each read of its body, and each chunk of a streamed
// reply; at this size uploads and large pages go as fast as with more.
constexpr size_t kConnectionMemory = 128 * 1024;
// A refused body up to this size is read to its end before the answer; a larger one is answered at once.
constexpr qint64 kLargestDrainedBody = 2 * 1024 * 1024;
constexpr size_t kFormBufferSize = 256 * 1024;
// A streamed body that ends within this many bytes is sent whole, with its length.
constexpr qsizetype kLargestGatheredBody = 256 * 1024;
// The room before a body's piece for what a reply puts ahead of it.
constexpr qsizetype kRoomBeforePiece = 4 * 1024;
// A reply of unknown length is written in chunks into the connection's memory, which leaves the reply's own block,
// zeroed for each reply, unused: it stays small.
constexpr size_t kStreamBlockSize = 4 * 1024;

using NativeResponse = std::unique_ptr<MHD_Response, decltype(&MHD_destroy_response)>;

/// One socket for IPv4 and IPv6 alike, so that "[::1]:port" reaches the same server as "127.0.0.1:port". Only where
/// the system has no IPv6, or for loopback alone (which is two addresses), is it IPv4 only.
Result<FileDescriptor> listenOn(int port, bool loopbackOnly)
{
    const QString action = formatText("Could not listen on port %d", port);
    if (port < 0 || port > 0xFFFF)
        return Error::posix(EINVAL, action);
    const int on = 1;
    const int off = 0;
    if (!loopbackOnly) {
        FileDescriptor listener(::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (listener.get() >= 0) {
            ::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            ::setsockopt(listener.get(), IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
            const sockaddr_in6 address{
                .sin6_family = AF_INET6, .sin6_port = htons(static_cast<uint16_t>(port)), .sin6_addr = in6addr_any};
            if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                if (::listen(listener.get(), SOMAXCONN) != 0)
                    return Error::posix(errno, action);
                return listener;
            }
            if (errno != EADDRNOTAVAIL && errno != EAFNOSUPPORT)
                return Error::posix(errno, action);
        }
    }
    FileDescriptor listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in address{.sin_family = AF_INET,
                              .sin_port = htons(static_cast<uint16_t>(port)),
                              .sin_addr = {htonl(loopbackOnly ? INADDR_LOOPBACK : INADDR_ANY)}};
    if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener.get(), SOMAXCONN) != 0)
        return Error::posix(errno, action);
    return listener;
}

int portOf(const FileDescriptor& listener)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &size);
    return address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port)
                                         : ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

/// IPv4 peers in dotted form, also when they came through the IPv6 socket.
QString textOfAddress(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family != AF_INET6) {
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
        return text;
    }
    const in6_addr& six = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&six))
        ::inet_ntop(AF_INET, &six.s6_addr[12], text, sizeof text);
    else
        ::inet_ntop(AF_INET6, &six, text, sizeof text);
    return text;
}

/// The connection's peer, as `textOfAddress` gives it.
QString peerAddressOf(MHD_Connection* connection)
{
    const sockaddr* address = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS)->client_addr;
    // A connection's thread serves one peer, whose address it makes into a text once.
    thread_local sockaddr_storage lastAddress{};
    thread_local QString lastText;
    const size_t size = address->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    if (!lastText.isNull() && std::memcmp(&lastAddress, address, size) == 0)
        return lastText;
    std::memcpy(&lastAddress, address, size);
    lastText = textOfAddress(address);
    return lastText;
}

QString decoded(QStringView text)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(text.toUtf8());
    return QString::fromUtf8(bytes.constData(), bytes.size()); // keeps a zero byte, for the handler to refuse
}

/// What comes before the first `separator`, and what after it: all of it and nothing without one.
std::pair<QStringView, QStringView> splitAtFirst(QStringView text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? std::pair{text, QStringView()} : std::pair{text.first(at), text.sliced(at + 1)};
}

NativeResponse fromBytes(const QByteArray& body)
{
    // The bytes are lent, not copied: a page of 5,000 assets is several megabytes. The server only reads them.
    auto* lent = new QByteArray(body);
    MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
        size_t(lent->size()), const_cast<char*>(lent->constData()),
        [](void* bytes) { delete static_cast<QByteArray*>(bytes); }, lent);
    if (!response)
        delete lent;
    return {response, MHD_destroy_response};
}

/// Copies the pieces of a streamed body into libmicrohttpd's buffer, asking for the next when one is used up.
class StreamReader {
public:
    /// `first` is the beginning of the body, already read from `stream`.
    StreamReader(BodyStream stream, QList<QByteArray> first) : m_stream(std::move(stream)), m_pending(std::move(first))
    {}

    static ssize_t read(void* self, uint64_t, char* buffer, size_t most)
    {
        return static_cast<StreamReader*>(self)->fill(buffer, most);
    }

    static void destroy(void* self) { delete static_cast<StreamReader*>(self); }

private:
    ssize_t fill(char* buffer, size_t most)
    {
        try {
            while (m_offset == m_piece.size()) {
                Result<QByteArray> next = m_pending.isEmpty() ? m_stream() : m_pending.takeFirst();
                if (!next) {
                    logLine("A reply broke off before its end:%@", next.error());
                    return MHD_CONTENT_READER_END_WITH_ERROR;
                }
                if (next->isEmpty())
                    return MHD_CONTENT_READER_END_OF_STREAM;
                m_piece = std::move(*next);
                m_offset = 0;
            }
        } catch (const std::exception& exception) {
            logLine("A reply broke off before its end:%@", exception.what());
            return MHD_CONTENT_READER_END_WITH_ERROR;
        }
        const auto count = std::min(qsizetype(most), m_piece.size() - m_offset);
        std::memcpy(buffer, m_piece.constData() + m_offset, size_t(count));
        m_offset += count;
        return count;
    }

    BodyStream m_stream;
    QList<QByteArray> m_pending; ///< Read from the stream before the reply began.
    QByteArray m_piece;
    qsizetype m_offset = 0;
};

NativeResponse fromStream(BodyStream stream, QList<QByteArray> first)
{
    // Of unknown size, it goes out in chunks, and only its last chunk tells a client that the body is whole.
    auto* reader = new StreamReader(std::move(stream), std::move(first));
    MHD_Response* response = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, kStreamBlockSize, StreamReader::read,
                                                               reader, StreamReader::destroy);
    if (!response)
        delete reader;
    return {response, MHD_destroy_response};
}

/// Also settles the status and the range headers of `response`.
NativeResponse fromFile(ServerResponse& response, const QString& rangeHeader)
{
    Result<FileDescriptor> file = FileDescriptor::open(response.filePath, O_RDONLY | O_NONBLOCK); // it may be a FIFO
    struct stat status {};
    if (!file || ::fstat(file->get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        response = ServerResponse::withStatus(MHD_HTTP_NOT_FOUND);
        return fromBytes(response.body);
    }
    ::fcntl(file->get(), F_SETFL, 0);
    const ByteRange range = ByteRange::resolve(rangeHeader, status.st_size);
    response.headers.set("Accept-Ranges", "bytes");
    response.headers.set("ETag",
                         formatText("\"%x-%x-%x\"", status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec));
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        response.status = MHD_HTTP_RANGE_NOT_SATISFIABLE;
        response.headers.set("Content-Range", formatText("bytes */%d", status.st_size));
        return fromBytes({});
    }
    if (range.kind == ByteRange::Kind::Partial) {
        response.status = MHD_HTTP_PARTIAL_CONTENT;
        response.headers.set("Content-Range", formatText("bytes %d-%d/%d", range.offset,
                                                         range.offset + range.length - 1, status.st_size));
    }
    return {MHD_create_response_from_fd_at_offset64(range.length, file->release(), range.offset), MHD_destroy_response};
}

/// Feeds a multipart body to a receiver.
class FormParser {
public:
    FormParser(MHD_Connection* connection, std::unique_ptr<FormReceiver> receiver)
        : m_receiver(std::move(receiver)),
          m_processor(MHD_create_post_processor(connection, kFormBufferSize, onData, this), MHD_destroy_post_processor)
    {}

    void feed(const char* bytes, size_t size)
    {
        if (m_processor && MHD_post_process(m_processor.get(), bytes, size) != MHD_YES)
            m_processor.reset();
    }

    ServerResponse finish()
    {
        if (!m_processor || MHD_destroy_post_processor(m_processor.release()) != MHD_YES)
            return ServerResponse::withStatus(MHD_HTTP_BAD_REQUEST);
        return m_receiver->finish();
    }

private:
    static MHD_Result onData(void* self, MHD_ValueKind, const char* name, const char* fileName, const char* contentType,
                             const char*, const char* bytes, uint64_t offset, size_t size)
    {
        auto& parser = *static_cast<FormParser*>(self);
        // A field may be announced with no bytes before its first ones arrive, at offset 0 both times.
        if (offset == 0 &&
            (parser.m_fieldHasBytes || parser.m_field.name != name || parser.m_field.fileName != fileName)) {
            parser.m_field = {name, fileName, contentType};
            parser.m_receiver->beginField({name, decodeFormFileName(fileName), contentType});
        }
        parser.m_fieldHasBytes = offset + size > 0;
        if (size > 0)
            parser.m_receiver->receive({bytes, static_cast<qsizetype>(size)});
        return MHD_YES;
    }

    std::unique_ptr<FormReceiver> m_receiver;
    FormReceiver::Field m_field;
    bool m_fieldHasBytes = true;
    std::unique_ptr<MHD_PostProcessor, decltype(&MHD_destroy_post_processor)> m_processor;
};

/// One request on its way to an answer.
class Exchange {
public:
    Exchange(const Server::Options& options, MHD_Connection* connection, const char* target)
        : m_options(options), m_connection(connection)
    {
        m_request.target = QString::fromUtf8(target);
    }

    /// libmicrohttpd calls once with the header, then with each piece of the body, and last with none.
    MHD_Result advance(const char* method, const char* version, const char* bytes, size_t& size)
    {
        try {
            if (m_request.method.isNull())
                return begin(method, version);
            if (size > 0)
                return take(bytes, std::exchange(size, 0));
            return answer(m_refusal ? *m_refusal : m_form ? m_form->finish() : m_options.handle(m_request));
        } catch (const std::exception& exception) {
            logLine("HTTP handler exception:%@", exception.what());
            return answer(ServerResponse::withStatus(MHD_HTTP_INTERNAL_SERVER_ERROR));
        }
    }

private:
    MHD_Result begin(const char* method, const char* version)
    {
        readHeader(method, version);
        const qint64 announcedSize = m_request.headers.value("Content-Length").toLongLong();
        Admission admission = m_options.admit ? m_options.admit(m_request) : Admission();
        if (auto* receiver = std::get_if<std::unique_ptr<FormReceiver>>(&admission)) {
            m_form.emplace(m_connection, std::move(*receiver));
            return MHD_YES;
        }
        if (const auto* refusal = std::get_if<ServerResponse>(&admission))
            m_refusal = *refusal;
        else if (announcedSize > m_options.maximumBodySize)
            m_refusal = ServerResponse::withStatus(MHD_HTTP_CONTENT_TOO_LARGE);
        // Answering now closes the connection, and a client that is still sending may lose the answer with it.
        // So a small body is read to its end first.
        const bool clientWaits = m_request.headers.contains("Expect");
        if (m_refusal && (clientWaits || announcedSize > kLargestDrainedBody))
            return answer(*m_refusal);
        return MHD_YES;
    }

    void readHeader(const char* method, const char* version)
    {
        m_request.method = method;
        m_request.version = version;
        m_request.peerAddress = peerAddressOf(m_connection);
        const auto [path, query] = splitAtFirst(m_request.target, '?');
        m_request.path = decoded(path);
        if (!query.isEmpty()) {
            for (const QString& pair : query.toString().replace('+', ' ').split('&', Qt::SkipEmptyParts)) {
                const auto [name, value] = splitAtFirst(pair, '=');
                m_request.query.insert(decoded(name), decoded(value));
            }
        }
        const auto collect = [](void* headers, MHD_ValueKind, const char* name, const char* value) {
            static_cast<Headers*>(headers)->set(name, value);
            return MHD_YES;
        };
        MHD_get_connection_values(m_connection, MHD_HEADER_KIND, collect, &m_request.headers);
    }

    MHD_Result take(const char* bytes, size_t size)
    {
        const auto count = static_cast<qsizetype>(size);
        if (m_form)
            m_form->feed(bytes, size);
        else if (!m_refusal && m_request.body.size() + count > m_options.maximumBodySize)
            m_refusal = ServerResponse::withStatus(MHD_HTTP_CONTENT_TOO_LARGE);
        else if (!m_refusal)
            m_request.body.append(bytes, count);
        return MHD_YES;
    }

    MHD_Result answer(ServerResponse response)
    {
        // Without chunks a body ends where the connection does, so a client of HTTP/1.0 would take a streamed body
        // that breaks off for a whole one. It gets the whole body with its length, or none. A body that ends within
        // its first piece or so, as most do, goes out that way too: in one write, where chunks take several.
        QList<QByteArray> pieces;
        if (response.stream && m_request.version == MHD_HTTP_VERSION_1_0)
            pieces = gathered(response, std::numeric_limits<qsizetype>::max(), false);
        else if (response.stream)
            pieces = gathered(response, kLargestGatheredBody, true);
        const NativeResponse native = response.stream ? fromStream(std::move(response.stream), std::move(pieces))
                                      : response.filePath.isEmpty()
                                          ? fromBytes(pieces.isEmpty() ? response.body : joined(std::move(pieces)))
                                          : fromFile(response, m_request.headers.value("Range"));
        for (const auto& [name, value] : response.headers.fields())
            MHD_add_response_header(native.get(), qUtf8Printable(name), qUtf8Printable(value));
        return MHD_queue_response(m_connection, response.status, native.get());
    }

    /// Reads a streamed body until it ends, and then lets go of the stream, or until its pieces hold `most` bytes,
    /// which are then the beginning of the stream; `response.body` is the first piece. On a failure, a body that
    /// `canBreakOff` goes on to break off after what was read, as it would have had it been sent as it came; any other
    /// gives 500.
    static QList<QByteArray> gathered(ServerResponse& response, qsizetype most, bool canBreakOff)
    {
        QList<QByteArray> pieces;
        qsizetype size = response.body.size();
        if (size > 0)
            pieces << std::exchange(response.body, {});
        while (size < most) {
            Result<QByteArray> piece = response.stream();
            if (!piece && !canBreakOff) {
                logLine("A reply broke off before its end:%@", piece.error());
                response = ServerResponse::withStatus(MHD_HTTP_INTERNAL_SERVER_ERROR);
                return {};
            }
            if (!piece) {
                response.stream = [failure = std::move(piece)] { return failure; };
                return pieces;
            }
            if (piece->isEmpty()) {
                response.stream = {};
                return pieces;
            }
            size += piece->size();
            pieces << std::move(*piece);
        }
        return pieces;
    }

    /// The pieces of a body as one, joined once when all are in. The largest takes the others into the room around it
    /// where it has that room (`newBodyPiece`), so that a page is not copied behind an envelope's head.
    static QByteArray joined(QList<QByteArray> pieces)
    {
        if (pieces.size() == 1)
            return std::move(pieces.front());
        const auto largest = std::ranges::max_element(pieces, {}, &QByteArray::size);
        const auto sizeOf = [](auto from, auto to) {
            return std::accumulate(from, to, qsizetype(0),
                                   [](qsizetype sum, const QByteArray& piece) { return sum + piece.size(); });
        };
        const qsizetype before = sizeOf(pieces.begin(), largest);
        const qsizetype after = sizeOf(largest + 1, pieces.end());
        QByteArray body;
        if (largest->isDetached() && largest->data_ptr().freeSpaceAtBegin() >= before &&
            largest->data_ptr().freeSpaceAtEnd() >= after) {
            body = std::move(*largest);
            for (auto piece = std::make_reverse_iterator(largest); piece != pieces.rend(); ++piece)
                body.prepend(*piece);
            for (auto piece = largest + 1; piece != pieces.end(); ++piece)
                body.append(*piece);
            return body;
        }
        body.reserve(before + largest->size() + after);
        for (const QByteArray& piece : std::as_const(pieces))
            body += piece;
        return body;
    }

    const Server::Options& m_options;
    MHD_Connection* m_connection;
    ServerRequest m_request;
    std::optional<ServerResponse> m_refusal;
    std::optional<FormParser> m_form;
};

void* beginExchange(void* options, const char* target, MHD_Connection* connection)
{
    return new Exchange(*static_cast<const Server::Options*>(options), connection, target);
}

MHD_Result advanceExchange(void*, MHD_Connection*, const char*, const char* method, const char* version,
                           const char* bytes, size_t* size, void** exchange)
{
    return static_cast<Exchange*>(*exchange)->advance(method, version, bytes, *size);
}

void endExchange(void*, MHD_Connection*, void** exchange, MHD_RequestTerminationCode)
{
    delete static_cast<Exchange*>(std::exchange(*exchange, nullptr));
}

} // namespace

QByteArray newBodyPiece(qsizetype size)
{
    // Qt moves a byte array's start forward when its first bytes are removed, and prepends into the room so left.
    QByteArray piece;
    piece.reserve(kRoomBeforePiece + size);
    piece.resize(kRoomBeforePiece + 1);
    piece.remove(0, kRoomBeforePiece);
    piece.resize(0);
    return piece;
}

bool ServerRequest::isFromLoopback() const
{
    return machine::isLoopbackAddress(peerAddress);
}

std::optional<BasicCredentials> ServerRequest::credentials() const
{
    return BasicCredentials::fromHeader(headers.value("Authorization"));
}

ServerResponse ServerResponse::withStatus(int status, const QByteArray& text)
{
    return {status, {{"Content-Type", "text/plain; charset=utf-8"}}, text};
}

ServerResponse ServerResponse::withData(QByteArray body, const QString& contentType)
{
    return {MHD_HTTP_OK, {{"Content-Type", contentType}}, std::move(body)};
}

ServerResponse ServerResponse::withFile(const QString& path)
{
    const QString type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
    return path.isEmpty() ? withStatus(MHD_HTTP_NOT_FOUND)
                          : ServerResponse{MHD_HTTP_OK, {{"Content-Type", type}}, {}, path};
}

ServerResponse ServerResponse::withStream(BodyStream stream, const QString& contentType)
{
    ServerResponse response{MHD_HTTP_OK, {{"Content-Type", contentType}}};
    response.stream = std::move(stream);
    return response;
}

ServerResponse ServerResponse::unauthorized(const QString& realm)
{
    return {MHD_HTTP_UNAUTHORIZED, {{"WWW-Authenticate", formatText("Basic realm=\"%@\"", realm)}}};
}

struct Server::State {
    Options options;
    int port = 0;
    std::unique_ptr<MHD_Daemon, decltype(&MHD_stop_daemon)> daemon{nullptr, MHD_stop_daemon};
};

Server::Server(std::unique_ptr<State> state) : m_state(std::move(state)) {}

Server::~Server() = default;

Result<std::unique_ptr<Server>> Server::start(Options options)
{
    Result<FileDescriptor> listener = listenOn(options.port, options.loopbackOnly);
    RETURN_IF_FAILED(listener);
    std::signal(SIGPIPE, SIG_IGN); // sendfile raises it when a client hangs up

    auto state = std::make_unique<State>();
    state->options = std::move(options);
    state->port = portOf(*listener);
    // clang-format off
    state->daemon.reset(MHD_start_daemon(
        MHD_USE_THREAD_PER_CONNECTION | MHD_USE_POLL_INTERNAL_THREAD | MHD_USE_ITC, 0, nullptr, nullptr,
        advanceExchange, nullptr,
        MHD_OPTION_LISTEN_SOCKET, listener->release(),
        MHD_OPTION_URI_LOG_CALLBACK, beginExchange, &state->options,
        MHD_OPTION_NOTIFY_COMPLETED, endExchange, nullptr,
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(kConnectionIdleLimit.count()),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
        MHD_OPTION_END));
    // clang-format on
    if (!state->daemon)
        return Error::posix(errno, formatText("Could not serve on port %d", state->port));
    return std::unique_ptr<Server>(new Server(std::move(state)));
}

int Server::port() const
{
    return m_state->port;
}

} // namespace http

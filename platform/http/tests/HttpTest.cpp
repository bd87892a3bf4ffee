/*
 * Exercises the HTTP server, client and downloads together over real loopback sockets. Most tests
 * start a server on a free port with a handler that reacts to the path, send it requests and check
 * both the reply and what the handler saw. Where the peer must die, stall or send unusual bytes, a
 * plain socket served by a thread, or a body stream that blocks on a condition, takes the place of
 * a normal reply. Handlers and streams run on the server's connection threads, so what they share
 * with a test is atomic, held under a mutex, or read only after the reply is in.
 */
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/http/Client.h"
#include "platform/http/Download.h"
#include "platform/http/Server.h"
#include "tests/support/SilentServer.h"
#include "tests/support/TestSupport.h"

#include <future>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace http;
using namespace support;

namespace {

// The port comes from the running server, because tests mostly leave it at 0 and let the system
// choose. The address is IPv4, which a loopback-only server needs.
QString addressOf(const Server& server, const QString& path = "/")
{
    return formatText("http://127.0.0.1:%d%@", server.port(), path);
}

/// Answers with the name and size of each field.
class CountingReceiver : public FormReceiver {
public:
    // The counter is held by reference and must outlive the server, whose connection threads
    // destroy the receivers; hence the atomic.
    explicit CountingReceiver(std::atomic_int& abandoned) : m_abandoned(abandoned) {}
    // A body that breaks off brings no call, only destruction, so the destructor counts a receiver
    // that never reached `finish`.
    ~CountingReceiver() override { m_abandoned += m_finished ? 0 : 1; }

    // Every field gets an entry of its own in order of arrival, starting at 0 bytes, so a field
    // without content still shows up. A field without a file name reads "note/".
    void beginField(const Field& field) override { m_fields.emplaceBack(field.name + "/" + field.fileName, 0); }
    // Counts the bytes and drops them. It relies on `beginField` having come first, since `last()`
    // needs a non-empty list; the server's form parser announces a field before its bytes.
    void receive(QByteArrayView bytes) override { m_fields.last().second += bytes.size(); }
    ServerResponse finish() override
    {
        // Must be set before the receiver is destroyed, or a whole form would count as abandoned.
        m_finished = true;
        QString summary;
        for (const auto& [name, size] : m_fields)
            summary += formatText("%@=%d ", name, size);
        // Each field leaves a space behind it, the last one too, so the expected text ends in a
        // space.
        return ServerResponse::withStatus(200, summary.toUtf8());
    }

private:
    std::atomic_int& m_abandoned;
    QList<std::pair<QString, qint64>> m_fields;
    bool m_finished = false;
};

/// A socket listening on a free port of loopback, or -1, and the port.
std::pair<int, int> loopbackListener()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 makes `bind` pick a free port, which `getsockname` then writes back into this same
    // struct in network byte order.
    sockaddr_in address{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    socklen_t size = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener, 4) != 0)
        return {-1, 0};
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    return {listener, ntohs(address.sin_port)};
}

/// Reads one request with a Content-Length body, and gives its first line.
QByteArray readRequest(int connection)
{
    QByteArray bytes;
    char buffer[4096];
    for (;;) {
        // Checked again after each `recv`, since header and body may arrive in any number of
        // parts.
        if (const qsizetype end = bytes.indexOf("\r\n\r\n"); end >= 0) {
            // Lower case, because a field name may come in any case; the request line is returned
            // from the untouched bytes.
            const QByteArray head = bytes.left(end).toLower();
            const qsizetype field = head.indexOf("content-length:");
            // 15 is the length of "content-length:". From "content-length: 2\r\n..." the cut
            // leaves " 2", which gives 2; without the field the body counts as empty.
            const qsizetype length = field < 0 ? 0 : head.mid(field + 15).split('\r').first().trimmed().toLongLong();
            // The 4 is the blank line's "\r\n\r\n". Waiting for the body too means that the next
            // call on this connection starts at a new request.
            if (bytes.size() >= end + 4 + length)
                return bytes.left(bytes.indexOf("\r\n"));
        }
        const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
        // A peer that closes or fails before its request is whole gives an empty array, not a
        // partial line.
        if (count <= 0)
            return {};
        bytes.append(buffer, count);
    }
}

} // namespace

TEST(Http, CarriesPathQueryCredentialsAndBody)
{
    // Written on a connection's thread and read once `send` has returned. It is declared before
    // the server, so that it outlives the handler.
    ServerRequest seen;
    const auto server =
        *Server::start({.loopbackOnly = true, .maximumBodySize = 10, .handle = [&](const ServerRequest& request) {
                            // Thrown before `seen` is assigned, so a failing request leaves the
                            // last good one in place.
                            if (request.path == "/throw")
                                throw std::runtime_error("on purpose");
                            seen = request;
                            return ServerResponse::withData(request.body, "text/plain");
                        }});
    // Each character would go wrong unencoded: "+" turns into a space in a query, "%" starts an
    // escape, "#" and "?" end the path, and "ü" is two bytes in UTF-8.
    const QString odd = "a+b %#?ü";
    Request request{addressOf(*server, encodePath("/x/" + odd) + "?q=" + encodeSegment(odd)),
                    "POST",
                    {{"Authorization", BasicCredentials{"anna", "p:w"}.toHeader()}},
                    QByteArray("body")};
    EXPECT_EQ(send(request)->body, "body");
    EXPECT_EQ(seen.path, "/x/" + odd);
    EXPECT_EQ(seen.query["q"], odd);
    // Basic authentication splits at the first colon, so the one inside the password must survive.
    EXPECT_EQ(seen.credentials()->password, "p:w");
    EXPECT_TRUE(seen.isFromLoopback());

    // Four bytes from offset 3 of the ten digits: "3456". That is within the server's limit of 10.
    request.body = FileSlice{makeFile("digits", "0123456789"), 3, 4};
    EXPECT_EQ(send(request)->body, "3456");
    EXPECT_EQ(seen.method, "POST");
    // One byte over `maximumBodySize`. The announced length alone makes the server refuse it, and
    // the handler is not called.
    request.body = QByteArray(11, 'x');
    EXPECT_EQ(send(request)->status, 413);
    // A large header still fits in a connection's memory.
    EXPECT_EQ(send({.url = addressOf(*server), .headers = {{"X-Large", QString(64 * 1024, 'h')}}})->status, 200);
    // `Exchange::advance` catches what the handler throws and answers in its place.
    EXPECT_EQ(send({addressOf(*server, "/throw")})->status, 500);
    // This second server asks for all addresses, which overlaps the loopback port that the first
    // still listens on.
    EXPECT_EQ(errorCode(Server::start({.port = server->port()})), EADDRINUSE);
    EXPECT_EQ(errorCode(send({formatText("http://127.0.0.1:%d/", reservePort())})), CannotConnectToHost);
    EXPECT_EQ(errorCode(send({"file:///etc/passwd"})), BadURL);
}

// A program that links the client loads libcurl, and the forty libraries behind it, only to send.
TEST(Http, LoadsItsClientLibraryForTheFirstRequestOnly)
{
    const auto server = *Server::start(
        {.loopbackOnly = true, .handle = [](const ServerRequest&) { return ServerResponse::withStatus(204, {}); }});
    // Has to come before the first send in this process, since that send is what brings the
    // library in.
    EXPECT_FALSE(hasLoaded("libcurl.so.4"));
    EXPECT_EQ(send({addressOf(*server)})->status, 204);
    EXPECT_TRUE(hasLoaded("libcurl.so.4"));
}

TEST(Http, NamesEachStatusInItsStandardWords)
{
    // 299 lies within a valid class but has no standard words, 600 and -1 lie outside the classes:
    // all three must give text rather than fail.
    for (const auto& [status, words] :
         std::initializer_list<std::pair<int, QString>>{{100, "Continue"},
                                                        {207, "Multi-Status"},
                                                        {404, "Not Found"},
                                                        {511, "Network Authentication Required"},
                                                        {299, "Unknown"},
                                                        {600, "Unknown"},
                                                        {-1, "Unknown"}})
        EXPECT_EQ(statusText(status), words) << status;
}

/// A server that is killed after it has read a request may have acted on it, though the client's new attempt is
/// refused.
TEST(Http, TellsARequestThatWentOutFromOneThatNeverDid)
{
    const auto [listener, port] = loopbackListener();
    ASSERT_GE(listener, 0);
    const QString url = formatText("http://127.0.0.1:%d/assets/create", port);

    // Filled by the server thread without a lock, so it may be read only after `join`.
    QList<QByteArray> seen;
    std::thread server([&] {
        // Accepts a single connection. Both requests must come over it, so the client has to keep
        // it open after the first answer.
        const int connection = ::accept(listener, nullptr, nullptr);
        seen << readRequest(connection);
        const QByteArray answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
        std::ignore = ::send(connection, answer.constData(), answer.size(), MSG_NOSIGNAL);
        // Taking the second request in whole is what makes it one that went out; closing before
        // that would test something else.
        seen << readRequest(connection);
        ::close(listener); // dies before it answers, so the next connection is refused
        ::close(connection);
    });
    const Request request{url, "POST", {{"Content-Type", "application/json"}}, QByteArray("{}")};
    EXPECT_EQ(send(request)->body, "ok");
    // The second request was sent and may have taken effect, so the refused new attempt must not
    // turn the error into `CannotConnectToHost`, which would claim that nothing happened.
    EXPECT_EQ(errorCode(send(request)), ConnectionLost);
    server.join();
    // Exactly two entries: each request reached the server once.
    EXPECT_EQ(seen, QList<QByteArray>(2, "POST /assets/create HTTP/1.1"));
    // Now there is neither an open connection nor a listener, so this request never leaves and the
    // plain connection error is right.
    EXPECT_EQ(errorCode(send(request)), CannotConnectToHost);
}

/// Fields are read from their bytes when they are plain ASCII and decoded otherwise, and an interim answer's fields
/// give way to those of the answer after it.
TEST(Http, ReadsTheFieldsOfAnAnswerWhateverTheirLetters)
{
    const auto [listener, port] = loopbackListener();
    ASSERT_GE(listener, 0);
    std::thread server([&] {
        const int connection = ::accept(listener, nullptr, nullptr);
        readRequest(connection);
        // An interim answer comes first, then one whose fields hold colons, spaces and a tab
        // around a value, letters beyond ASCII, the same name in two cases, a trailing no-break
        // space and an empty value.
        const QByteArray answer = "HTTP/1.1 100 Continue\r\nX-Interim: yes\r\n\r\n"
                                  "HTTP/1.1 201 Created\r\nX-Colons:  at 10:30:00 \t\r\nX-Name: Zo\u00eb \u00dcnal\r\n"
                                  "x-name: \u00c5sa\u00a0\r\nX-Empty:\r\nContent-Length: 2\r\n\r\nok";
        // Both answers go out in one write, so the client must find the end of the interim one
        // within the bytes it has.
        std::ignore = ::send(connection, answer.constData(), answer.size(), MSG_NOSIGNAL);
        ::close(connection);
        ::close(listener);
    });
    const auto answer = send({formatText("http://127.0.0.1:%d/", port)});
    // Joined before the first ASSERT: that returns from the test on failure, and destroying a
    // thread that is still joinable ends the whole program.
    server.join();
    ASSERT_OK(answer);
    EXPECT_EQ(answer->status, 201);
    EXPECT_EQ(answer->body, "ok");
    EXPECT_FALSE(answer->headers.contains("X-Interim"));
    EXPECT_EQ(answer->headers.value("X-Colons"), "at 10:30:00");
    EXPECT_EQ(answer->headers.value("X-Name"), QString::fromUtf8("\u00c5sa")); // the last one named so, trimmed
    // `contains` is needed here, since `value` is empty for an absent field as well as for an
    // empty one.
    EXPECT_TRUE(answer->headers.contains("X-Empty"));
    EXPECT_EQ(answer->headers.value("Content-Length"), "2");
}

TEST(Http, AFailureToGetAnAnswerNamesTheServerInWords)
{
    // The three cases fail at different stages: a port with no listener, a server that takes
    // longer than the timeout, and a port above 65535, which fails as an address.
    const SilentServer silent;
    const int refusing = reservePort();
    const struct {
        QString url;
        int code;
        QString words;
    } cases[] = {
        {formatText("http://127.0.0.1:%d/a", refusing), CannotConnectToHost,
         formatText("The server 127.0.0.1:%d doesn't answer. Check its address, and that it is running.", refusing)},
        {formatText("http://127.0.0.1:%d/a", silent.port()), TimedOut,
         formatText("The server 127.0.0.1:%d took too long to answer.", silent.port())},
        {"http://127.0.0.1:99999/a", BadURL, "The address 127.0.0.1:99999 is not a valid server address."},
    };
    for (const auto& [url, code, words] : cases) {
        // The timeout bounds the wait for the silent server.
        const auto failed = send({.url = url, .timeout = 1s});
        // ASSERT rather than EXPECT, because the lines below read `error()`, which makes sense
        // only for a failed result.
        ASSERT_EQ(errorCode(failed), code) << url.toStdString();
        EXPECT_TRUE(failed.error().description.startsWith(words)) << failed.error().description.toStdString();
        EXPECT_FALSE(failed.error().details.value("detail").toString().isEmpty()) << "libcurl's words, for the log";
    }
}

TEST(Http, AServerForOthersAnswersAtBothLoopbackAddressesAndKnowsItsPeers)
{
    // The two requests are served by different connections and so by different threads, hence the
    // mutex.
    QStringList peers;
    std::mutex mutex;
    const auto server = *Server::start({.handle = [&](const ServerRequest& request) {
        const std::scoped_lock lock(mutex);
        peers << request.peerAddress;
        return ServerResponse::withStatus(200, "here");
    }});
    // "[::1]" works because without `loopbackOnly` the server listens on one socket for both
    // families. It needs a system with IPv6.
    for (const char* host : {"127.0.0.1", "[::1]"}) {
        const auto reply = send({formatText("http://%s:%d/", host, server->port())});
        ASSERT_OK(reply);
        EXPECT_EQ(reply->body, "here") << host;
    }
    const std::scoped_lock lock(mutex);
    EXPECT_EQ(peers, (QStringList{"127.0.0.1", "::1"}));
}

TEST(Http, ServesRangesOfAFile)
{
    const QString folder = makeFolder("served");
    makeFile("served/a.mov", "0123456789");
    const auto server = *Server::start({.loopbackOnly = true, .handle = [&](const ServerRequest& request) {
                                            return ServerResponse::withFile(folder + request.path);
                                        }});
    // The file has 10 bytes, so its last offset is 9. "-2" means the last two bytes, offsets 8 to
    // 9; "8-99" is cut to the same end; "10-" starts past the end and gives 416 with the size;
    // "5-2" runs backwards, counts as no range at all and gives the whole file with 200.
    const struct {
        const char* range;
        int status;
        const char* body;
        const char* contentRange;
    } cases[] = {{"bytes=2-4", 206, "234", "bytes 2-4/10"}, {"bytes=7-", 206, "789", "bytes 7-9/10"},
                 {"bytes=-2", 206, "89", "bytes 8-9/10"},   {"bytes=8-99", 206, "89", "bytes 8-9/10"},
                 {"bytes=10-", 416, "", "bytes */10"},      {"bytes=5-2", 200, "0123456789", ""}};
    for (const auto& each : cases) {
        const Response response = *send({.url = addressOf(*server, "/a.mov"), .headers = {{"Range", each.range}}});
        EXPECT_EQ(response.status, each.status) << each.range;
        EXPECT_EQ(response.body, each.body) << each.range;
        // An absent field reads as empty, which is what the last case expects.
        EXPECT_EQ(response.headers.value("content-range"), each.contentRange) << each.range;
    }
    // In turn a file that isn't there, a folder, and a name with a zero byte. The last must not be
    // cut at that byte, which would serve "a.mov".
    for (const char* path : {"/missing", "/", "/a.mov%00.jpg"})
        EXPECT_EQ(send({addressOf(*server, path)})->status, 404) << path;
}

TEST(Http, StreamsFormsAndNoticesOnesThatBreakOff)
{
    std::atomic_int abandoned = 0;
    // No `handle` is given: `admit` either refuses a request or hands out a receiver, so the
    // server has no collected body to pass on.
    const auto server = *Server::start({.loopbackOnly = true, .admit = [&](const ServerRequest& request) -> Admission {
                                            // Returned before a receiver is made, so a refused
                                            // form does not count as abandoned.
                                            if (request.path == "/locked")
                                                return ServerResponse::unauthorized("test");
                                            return std::make_unique<CountingReceiver>(abandoned);
                                        }});
    // A multipart boundary begins with a carriage return, so each byte of this file could be the
    // start of one. A parser that holds back or drops such bytes would get the size wrong.
    const QList<FormField> form = {
        {"note", "hello"},
        {"empty"},
        {.name = "file", .filePath = makeFile("a", QByteArray(30'000'000, '\r')), .fileName = "a.mov"}};
    Request request{.url = addressOf(*server), .method = "POST", .body = form};
    EXPECT_EQ(send(request)->body, "note/=5 empty/=0 file/a.mov=30000000 ");
    // The form is far above the 2 MB that the server reads to the end before a refusal, so the 401
    // comes without the body being taken in.
    EXPECT_EQ(send({.url = addressOf(*server, "/locked"), .method = "POST", .body = form})->status, 401);

    // Cancels at the first report of progress, in the middle of the upload. The lambda refers to
    // the very request being sent.
    request.uploadProgress = [&](qint64, qint64) { request.cancel.cancel(); };
    EXPECT_TRUE(send(request).error().isCancelled());
    // The receiver goes only when the server notices the closed connection, some time after the
    // client has returned. The whole form finished and the locked one had no receiver, so the
    // count is 1.
    EXPECT_TRUE(waitUntil([&] { return abandoned == 1; }));

    // The length is right and the connection stays up, but the closing "--b--" is missing. The
    // parser finds that out only at the end, and the answer is 400.
    const QByteArray withoutEnd = "--b\r\nContent-Disposition: form-data; name=\"file\"\r\n\r\nhalf a clip";
    EXPECT_EQ(
        send({addressOf(*server), "POST", {{"Content-Type", "multipart/form-data; boundary=b"}}, withoutEnd})->status,
        400);
}

/// A body written while the client takes it arrives whole, one that breaks off is never taken for whole, and one that
/// the client leaves is let go of.
TEST(Http, StreamsABodyAndClosesTheConnectionWhenItBreaksOff)
{
    constexpr int kPieces = 40;
    // A piece has 100,001 bytes, so three of them pass the 256 KB up to which the server gathers a
    // body. The reply therefore goes out in chunks.
    const QByteArray piece = QByteArray(100'000, 'x') + "\n";
    std::atomic_bool otherAnswered = false;
    std::atomic_int released = 0;
    struct Release {
        std::atomic_int& count;
        ~Release() { ++count; }
    };
    const auto server = *Server::start({.loopbackOnly = true, .handle = [&](const ServerRequest& request) {
                                            if (request.path == "/other")
                                                return ServerResponse::withStatus(200, "other");
                                            // Shared, because a `BodyStream` can be copied and the
                                            // lambda's own members are const: all copies count on
                                            // in the same number.
                                            auto given = std::make_shared<int>(0);
                                            auto release = std::make_shared<Release>(released);
                                            // Taken out of the request so that the lambda copies
                                            // one text and not the whole request.
                                            const QString path = request.path;
                                            // `otherAnswered` is the one thing captured by
                                            // reference, as an atomic can't be copied.
                                            return ServerResponse::withStream(
                                                [=, &otherAnswered]() -> Result<QByteArray> {
                                                    // Another request gets its answer while this one is under way.
                                                    if (*given == 1 && !waitUntil([&] { return otherAnswered.load(); }))
                                                        return Error::posix(ETIMEDOUT, "waiting");
                                                    // Half way, after 20 pieces, the status and much of
                                                    // the body have already left, so the failure can no
                                                    // longer become a 500.
                                                    if (*given == kPieces / 2 && path == "/breaks")
                                                        return Error::posix(EIO, "on purpose");
                                                    if (*given == kPieces / 2 && path == "/throws")
                                                        throw std::runtime_error("on purpose");
                                                    // Calls 1 to 40 raise the count to at most 40 and
                                                    // give a piece; call 41 raises it to 41 and gives
                                                    // the empty array that ends the body.
                                                    const bool isAtEnd = ++*given > kPieces && path != "/endless";
                                                    return isAtEnd ? QByteArray() : piece;
                                                },
                                                "text/plain");
                                        }});
    // Resets the flag and sends the second request alongside, so each fetch proves anew that a
    // streaming connection does not hold up another.
    const auto fetch = [&](Request request) {
        otherAnswered = false;
        // The jthread is joined when the lambda returns, after `send` has finished, so it can't
        // outlive what it refers to.
        std::jthread other([&] { otherAnswered = send({addressOf(*server, "/other")})->body == "other"; });
        return send(request);
    };
    const Result<Response> whole = fetch({addressOf(*server, "/whole")});
    ASSERT_OK(whole);
    EXPECT_EQ(whole->status, 200);
    EXPECT_EQ(whole->headers.value("content-type"), "text/plain");
    // Compared inside EXPECT_TRUE so that a failure prints the size instead of 4 MB of text.
    EXPECT_TRUE(whole->body == piece.repeated(kPieces)) << whole->body.size();
    for (const char* path : {"/breaks", "/throws"})
        EXPECT_EQ(errorCode(fetch({addressOf(*server, path)})), ConnectionLost) << path;
    EXPECT_TRUE(waitUntil([&] { return released == 3; }));

    Request leaving{addressOf(*server, "/endless")};
    // An error from `receive` makes the client leave, and the same error comes back from `send`.
    leaving.receive = [](const Response&, QByteArrayView) -> Result<> { return Error::posix(ECANCELED, "enough"); };
    EXPECT_EQ(errorCode(fetch(leaving)), ECANCELED);
    EXPECT_TRUE(waitUntil([&] { return released == 4; })) << "the endless body goes on";
    // Sent without `fetch`: the flag is still true from the last one, so the stream does not wait.
    EXPECT_TRUE(send({addressOf(*server, "/whole")})->body == piece.repeated(kPieces)) << "the server goes on";

    // A body that ends where the connection does can't tell a break from its end: an older client gets it whole.
    const auto fetchAsOlderClient = [&](const QByteArray& path) {
        // No second request runs alongside here, so the stream must not wait for one.
        otherAnswered = true;
        const int connection = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in address{.sin_family = AF_INET,
                                  .sin_port = htons(uint16_t(server->port())),
                                  .sin_addr = {htonl(INADDR_LOOPBACK)},
                                  .sin_zero = {}};
        EXPECT_EQ(::connect(connection, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        const QByteArray request = "GET " + path + " HTTP/1.0\r\n\r\n";
        EXPECT_EQ(::send(connection, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());
        QByteArray answer;
        char buffer[65536];
        // Reads until the server closes the connection, which it does after its answer to an
        // HTTP/1.0 request that doesn't ask to keep it.
        for (ssize_t count = 0; (count = ::recv(connection, buffer, sizeof buffer, 0)) > 0;)
            answer.append(buffer, count);
        ::close(connection);
        return answer;
    };
    const QByteArray old = fetchAsOlderClient("/whole");
    // 100,001 times 40, so 4,000,040: the server read the whole stream before it sent the header.
    EXPECT_TRUE(old.contains(formatText("\r\nContent-Length: %d\r\n", piece.size() * kPieces).toUtf8()));
    EXPECT_TRUE(old.endsWith(piece.repeated(kPieces)));
    // Nothing had been sent when the stream failed, so this client gets a proper 500 where a newer
    // one sees the connection break.
    EXPECT_EQ(fetchAsOlderClient("/breaks").split('\r').first(), "HTTP/1.1 500 Internal Server Error");
}

/// A streamed body that ends soon goes out whole with its length, one that fails at once still breaks off, and a long
/// one still goes out in chunks.
TEST(Http, SendsAShortStreamedBodyWhole)
{
    const auto piecesOf = [](QList<Result<QByteArray>> pieces) {
        // The list sits behind a shared pointer because the lambda must be copyable and yet take
        // pieces out of it.
        return ServerResponse::withStream(
            [pieces = std::make_shared<QList<Result<QByteArray>>>(std::move(pieces))]() -> Result<QByteArray> {
                // Once the list is used up, the empty array marks the end of the body.
                return pieces->isEmpty() ? QByteArray() : pieces->takeFirst();
            },
            "text/plain");
    };
    // Two of these make 400,000 bytes, past the 262,144 that are gathered, so "/long" is sent in
    // chunks before its third piece is read.
    const QByteArray large(200'000, 'l');
    // The 100 spare bytes are room behind the text for pieces that follow; the room in front comes
    // from `newBodyPiece`.
    const auto roomy = [](const QByteArray& bytes) {
        QByteArray piece = newBodyPiece(bytes.size() + 100);
        return piece += bytes;
    };
    // The test keeps this piece, so its bytes are shared and `joined` must copy them rather than
    // write around them.
    const QByteArray kept = roomy("kept");
    // With 5,000 bytes this head is itself the largest piece, ahead of "middle". The test still
    // shares its bytes, so `joined` copies all pieces into a new array.
    const QByteArray longHead(5'000, 'h');
    const auto server = *Server::start({.loopbackOnly = true, .handle = [&](const ServerRequest& request) {
                                            if (request.path == "/short")
                                                return piecesOf({QByteArray("ab"), QByteArray("cd")});
                                            // Pieces joined around the one with room, or copied where it has none.
                                            if (request.path == "/around")
                                                return piecesOf({QByteArray("<a>"), QByteArray("<b>"), roomy("middle"),
                                                                 QByteArray("<y>"), QByteArray("<z>")});
                                            if (request.path == "/shared")
                                                return piecesOf({QByteArray("<a>"), kept, QByteArray("<z>")});
                                            if (request.path == "/long-head")
                                                return piecesOf({longHead, roomy("middle"), QByteArray("<z>")});
                                            if (request.path == "/fails")
                                                return piecesOf({Error::posix(EIO, "on purpose")});
                                            return piecesOf({large, large, large});
                                        }});
    const Response brief = *send({addressOf(*server, "/short")});
    EXPECT_EQ(brief.body, "abcd");
    EXPECT_EQ(brief.headers.value("content-length"), "4");
    EXPECT_EQ(brief.headers.value("content-type"), "text/plain");
    // "/shared" is asked for twice: had the first reply written into the kept piece, the second
    // would show it.
    for (const auto& [path, body] :
         {std::pair{"/around", QByteArray("<a><b>middle<y><z>")}, std::pair{"/shared", QByteArray("<a>kept<z>")},
          std::pair{"/shared", QByteArray("<a>kept<z>")}, std::pair{"/long-head", longHead + "middle<z>"}}) {
        const Response joined = *send({addressOf(*server, path)});
        EXPECT_EQ(joined.body, body) << path;
        EXPECT_EQ(joined.headers.value("content-length"), QByteArray::number(body.size())) << path;
    }
    EXPECT_EQ(kept, "kept") << "a piece that its handler keeps is not written into";
    // The failure comes while the server is still gathering. It is put back as the stream's next
    // result, so the reply begins and then breaks off.
    EXPECT_EQ(errorCode(send({addressOf(*server, "/fails")})), ConnectionLost);
    const Response lengthy = *send({addressOf(*server, "/long")});
    EXPECT_TRUE(lengthy.body == large.repeated(3));
    EXPECT_EQ(lengthy.headers.value("transfer-encoding"), "chunked");
}

TEST(Download, ContinuesAPartialFileUnlessTheServersHasChanged)
{
    const QString served = makeFile("served.mov", QByteArray(20'000'000, 'a'));
    QStringList ranges;
    const auto server = *Server::start({.loopbackOnly = true, .handle = [&](const ServerRequest& request) {
                                            ranges.append(request.headers.value("Range"));
                                            // Any other path gives an empty file name, which
                                            // `withFile` answers with 404.
                                            return ServerResponse::withFile(request.path == "/" ? served : QString());
                                        }});
    // All downloads share one partial path, so a call finds what the one before it left there.
    const auto fetchTo = [&](const QString& name, bool breaksOff, const QString& path = "/") {
        Download download{addressOf(*server, path), scratchPath("in/" + name), scratchPath("in/.partial")};
        download.progress = [&](qint64, qint64) { breaksOff ? download.cancel.cancel() : void(); };
        return fetch(download);
    };

    EXPECT_TRUE(fetchTo("a.mov", true).error().isCancelled());
    // Until a download is complete, its bytes are only in the partial file.
    EXPECT_FALSE(files::exists(scratchPath("in/a.mov")));
    ASSERT_OK(fetchTo("a.mov", false));
    // Shows that the second fetch went on from the partial file and did not merely start over.
    EXPECT_TRUE(ranges.last().startsWith("bytes="));
    EXPECT_TRUE(contentOf(scratchPath("in/a.mov")) == contentOf(served));

    EXPECT_FALSE(fetchTo("b.mov", true));
    // A different size changes the ETag, and a different letter would reveal a file pieced
    // together from both versions.
    makeFile("served.mov", QByteArray(20'000'001, 'b'));
    ASSERT_OK(fetchTo("b.mov", false));
    EXPECT_TRUE(contentOf(scratchPath("in/b.mov")) == contentOf(served));
    // The partial file lies in the same folder, so this list also shows that it is gone.
    EXPECT_EQ(*files::list(scratchPath("in")), (QStringList{"a.mov", "b.mov"}));

    EXPECT_EQ(errorCode(fetchTo("c.mov", false, "/missing")), 404);
    // A file already at the destination is kept, and the download fails.
    EXPECT_EQ(errorCode(fetchTo("a.mov", false)), EEXIST);
}

/// A server that holds its answer before the first byte, as when the link goes right after the request: a server that
/// is known to be there is asked again once the stall limit has passed, and one that never answered fails.
TEST(Download, WaitsBeforeTheFirstByteOnlyForAServerKnownToBeThere)
{
    const QString served = makeFile("served.mov", QByteArray(100'000, 'a'));
    std::mutex mutex;
    std::condition_variable changed;
    int requests = 0;
    bool isReleased = false;
    const auto server = *Server::start({.loopbackOnly = true, .handle = [&](const ServerRequest&) {
                                            const std::scoped_lock lock(mutex);
                                            // Notifying before the count goes up is fine: the
                                            // waiter can't look at it until this lock is released.
                                            changed.notify_all();
                                            if (++requests > 1)
                                                return ServerResponse::withFile(served);
                                            // The server asks for the first piece before it sends
                                            // anything, so while this stream blocks the client
                                            // does not even get a status.
                                            return ServerResponse::withStream(
                                                [&]() -> Result<QByteArray> {
                                                    std::unique_lock held(mutex);
                                                    changed.wait(held, [&] { return isReleased; });
                                                    return Error::posix(ECONNRESET, "gone");
                                                },
                                                "video/quicktime");
                                        }});
    for (const bool isKnown : {true, false}) {
        {
            const std::scoped_lock lock(mutex);
            // Starts the count again, so that each round's first request is the one held back.
            requests = 0;
        }
        // Each round needs its own destination, since a download does not replace a file that
        // exists.
        Download download{addressOf(*server, "/"), scratchPath(formatText("in/%d.mov", isKnown)),
                          scratchPath("in/.partial")};
        download.serverIsKnown = isKnown;
        auto fetched = std::async(std::launch::async, [&] { return fetch(download); });
        {
            std::unique_lock lock(mutex);
            // The clock may jump only after the request has arrived; a jump before that would not
            // be a stall in waiting for the answer.
            ASSERT_TRUE(changed.wait_for(lock, 30s, [&] { return requests == 1; }));
        }
        Clock::advance(download.stallTimeout + 1s); // rather than wait for it
        ASSERT_EQ(fetched.wait_for(30s), std::future_status::ready) << isKnown;
        const Result<> outcome = fetched.get();
        if (isKnown) {
            ASSERT_OK(outcome);
            EXPECT_TRUE(contentOf(download.destination) == contentOf(served));
        } else {
            EXPECT_EQ(errorCode(outcome), TimedOut);
            EXPECT_FALSE(files::exists(download.partialPath));
        }
        const std::scoped_lock lock(mutex);
        // A known server is asked a second time, which gets the file; an unknown one is asked
        // once.
        EXPECT_EQ(requests, isKnown ? 2 : 1);
    }
    // The held streams must be woken before the server is destroyed, which waits for them. This
    // lock is declared after the server, so it is released first and lets them run.
    const std::scoped_lock lock(mutex);
    isReleased = true;
    changed.notify_all();
}

TEST(Download, PicksUpAfterAStallAndAnOutageOfTheServer)
{
    const QString served = makeFile("served.mov", QByteArray(1'000'000, 'a'));
    struct stat status {};
    ASSERT_EQ(::stat(qPrintable(served), &status), 0);
    // Built like the ETag in `fromFile`, so that the part from the first server counts as the same
    // version of the file that the second one serves.
    const QString version = formatText("\"%x-%x-%x\"", status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec);

    // The first server sends a part and then nothing more, as over a link that was cut, until it goes away.
    std::mutex mutex;
    std::condition_variable changed;
    bool isGone = false;
    int stalls = 0;
    const auto stalling = [&](const ServerRequest&) {
        // New for each request, so every try gets its first piece and then stalls.
        auto first = std::make_shared<bool>(true);
        ServerResponse response = ServerResponse::withStream(
            [&, first]() -> Result<QByteArray> {
                // More than the 262,144 bytes that the server gathers, so the piece goes out at
                // once. A smaller one would be held back while the server waited for the next.
                if (std::exchange(*first, false))
                    return QByteArray(300'000, 'a');
                std::unique_lock lock(mutex);
                ++stalls;
                changed.notify_all();
                changed.wait(lock, [&] { return isGone; });
                return Error::posix(ECONNRESET, "gone");
            },
            "video/quicktime");
        // A streamed reply has no ETag of its own, unlike one from `withFile`.
        response.headers.set("ETag", version);
        return response;
    };
    auto server = *Server::start({.loopbackOnly = true, .handle = stalling});
    // Noted now, because the second server must take the same port after this one is gone.
    const int port = server->port();

    Download download{formatText("http://127.0.0.1:%d/", port), scratchPath("resumed/a.mov"),
                      scratchPath("resumed/.partial")};
    download.stallTimeout = 1s;
    auto fetched = std::async(std::launch::async, [&] { return fetch(download); });
    {
        // A stall is given up on and tried again, and the server stalls again.
        std::unique_lock lock(mutex);
        // The second stall can happen only if the client gave up on the first and asked again.
        ASSERT_TRUE(changed.wait_for(lock, 30s, [&] { return stalls >= 2; }));
        // Wakes the blocked streams. Without it `server.reset()` below would wait for them without
        // end.
        isGone = true;
        changed.notify_all();
    }
    server.reset();
    // While nothing listens, each try is refused; then the server is back, and serves the rest.
    std::this_thread::sleep_for(2s);
    QStringList ranges;
    // The download still asks at its old address, so the port has to be the same; `SO_REUSEADDR`
    // lets it be bound again although connections to it have just closed.
    server = *Server::start({.port = port, .loopbackOnly = true, .handle = [&](const ServerRequest& request) {
                                 const std::scoped_lock lock(mutex);
                                 ranges << request.headers.value("Range");
                                 return ServerResponse::withFile(served);
                             }});
    ASSERT_EQ(fetched.wait_for(60s), std::future_status::ready);
    ASSERT_OK(fetched.get());
    EXPECT_TRUE(contentOf(scratchPath("resumed/a.mov")) == contentOf(served));
    const std::scoped_lock lock(mutex);
    // The 300,000 bytes from the first server were kept through the stalls and the outage, so the
    // first request to the new one asks for the rest.
    EXPECT_EQ(ranges.value(0), "bytes=300000-");
}

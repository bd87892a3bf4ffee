/*
 * Sends HTTP requests through libcurl and turns the outcome into a response or an error. The
 * blocking send runs one Transfer, which borrows a handle from a shared pool, sets its options,
 * attaches the body and performs; libcurl then calls back into the same object for headers, body
 * pieces, file reads and progress. Those callbacks fill m_response or leave an error in m_failure,
 * which outranks libcurl's code. The handle returns to the pool when the Transfer ends. The other
 * send runs the blocking one in the background.
 */
#include "platform/http/Client.h"

#include "platform/Clock.h"
#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Memory.h"
#include "platform/http/Curl.h"
#include "platform/http/FormFileName.h"

#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

namespace http {

namespace {

constexpr long kBufferSize = 512 * 1024;
constexpr size_t kMostIdleHandles = 16;

using Handle = std::unique_ptr<CURL, decltype(Curl::easyCleanup)>;

/// Idle handles, each with the connections that it has open.
class HandlePool {
public:
    // Only the first call's curl is kept, which suits the single instance that Curl::loaded hands
    // out.
    static HandlePool& shared(const Curl& curl)
    {
        static auto* const instance = new HandlePool(curl); // outlives background work at exit
        return *instance;
    }

    Handle take()
    {
        const std::scoped_lock lock(m_mutex);
        if (m_idle.empty())
            return {m_curl.easyInit(), m_curl.easyCleanup};
        Handle handle = std::move(m_idle.back());
        m_idle.pop_back();
        return handle;
    }

    void giveBack(Handle handle)
    {
        // A reset keeps the open connections but drops the options, among them pointers into the
        // Transfer that is ending. At the cap the handle isn't stored and is cleaned up,
        // connections and all, as this call returns.
        m_curl.easyReset(handle.get());
        const std::scoped_lock lock(m_mutex);
        if (m_idle.size() < kMostIdleHandles)
            m_idle.push_back(std::move(handle));
    }

private:
    explicit HandlePool(const Curl& curl) : m_curl(curl)
    {
        // A page's reply becomes a few hundred thousand values, which are freed together when the next page comes.
        memory::joinFreedBlocksAtOnce();
    }

    const Curl& m_curl;
    std::mutex m_mutex;
    std::vector<Handle> m_idle;
};

TransportError transportError(CURLcode code)
{
    switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return BadURL;
    case CURLE_OPERATION_TIMEDOUT:
        return TimedOut;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return CannotFindHost;
    case CURLE_COULDNT_CONNECT:
        return CannotConnectToHost;
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return ConnectionLost;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
        return SecureConnectionFailed;
    default:
        return UnknownFailure;
    }
}

/// The server as a user knows it: the host, and the port where the address gives one.
QString serverOf(const QString& url)
{
    const QUrl address(url);
    if (!address.isValid() || address.host().isEmpty()) {
        const QString authority = url.section(u'/', 2, 2);
        return authority.isEmpty() ? url : authority;
    }
    return address.port() < 0 ? address.host() : address.host() + u':' + QString::number(address.port());
}

/// A failure to get an answer, in words that name the server and say what to try. libcurl's own words name
/// neither; they stay in the details under "detail", for the log.
Error transportFailure(TransportError code, const QString& url, const QString& detail)
{
    const QString server = serverOf(url);
    QString words;
    switch (code) {
    case CannotConnectToHost:
        words = QString("The server %1 doesn't answer. Check its address, and that it is running.").arg(server);
        break;
    case TimedOut:
        words = QString("The server %1 took too long to answer. Check the network connection, and that the server is "
                        "running.")
                    .arg(server);
        break;
    case CannotFindHost:
        words = QString("The server %1 can't be found. Check its name and the network connection.").arg(server);
        break;
    case BadURL:
        words = QString("The address %1 is not a valid server address.").arg(server);
        break;
    case ConnectionLost:
        words = QString("The connection to the server %1 was lost. Check the network connection and try again.")
                    .arg(server);
        break;
    case SecureConnectionFailed:
        words = QString("A secure connection to the server %1 could not be made.").arg(server);
        break;
    case UnknownFailure:
        words = QString("The server %1 could not be reached. Check the network connection.").arg(server);
        break;
    }
    return {kTransportErrorDomain, code, words, {{"detail", detail}}};
}

/// One request, from setting up libcurl to its outcome.
class Transfer {
public:
    Transfer(const Request& request, const Curl& curl) : m_request(request), m_curl(curl) {}
    // The form belongs to the handle, so it is freed while the handle is still held here.
    // m_headers goes only after this body, by when giveBack has reset the handle that pointed to
    // it.
    ~Transfer()
    {
        m_form.reset();
        HandlePool::shared(m_curl).giveBack(std::move(m_handle));
    }
    // libcurl holds this as the callbacks' argument, so the object must stay where it is.
    Q_DISABLE_COPY_MOVE(Transfer)

    Result<Response> perform()
    {
        configure();
        // Goes before the lines below because it settles m_hasBody and may add a header line. On
        // failure the destructor still returns the handle.
        RETURN_IF_FAILED(std::visit([this](const auto& body) { return attach(body); }, m_request.body));
        // With a custom verb of HEAD libcurl would wait for a body that never comes. An attached
        // body makes libcurl choose POST or PUT by itself, so other verbs, even GET with a body,
        // are named.
        if (m_request.method == "HEAD")
            set(CURLOPT_NOBODY, 1L);
        else if (m_request.method != "GET" || m_hasBody)
            set(CURLOPT_CUSTOMREQUEST, qUtf8Printable(m_request.method));
        set(CURLOPT_HTTPHEADER, m_headers.get());

        // Without a fresh start, the first onProgress would measure the stall from the clock's
        // epoch.
        m_lastMovement = now();
        const CURLcode code = m_curl.easyPerform(m_handle.get());
        // An error left by a callback comes first: libcurl's code for it says only that a callback
        // stopped the transfer.
        if (m_failure)
            return *m_failure;
        if (code != CURLE_OK && wentOut(code))
            return transportFailure(ConnectionLost, m_request.url,
                                    "The connection was lost after the request was sent.");
        if (code != CURLE_OK)
            return transportFailure(transportError(code), m_request.url, QString(m_curl.easyStrerror(code)) + '.');
        return std::move(m_response);
    }

private:
    /// Whether a request that couldn't connect had been sent all the same. When a reused connection dies before any
    /// answer, libcurl sends again on a new one, and if that is refused the server may still have acted on the first.
    bool wentOut(CURLcode code) const
    {
        long sent = 0;
        return code == CURLE_COULDNT_CONNECT &&
               m_curl.easyGetinfo(m_handle.get(), CURLINFO_REQUEST_SIZE, &sent) == CURLE_OK && sent > 0;
    }

    template <typename Value>
    void set(CURLoption option, Value value)
    {
        m_curl.easySetopt(m_handle.get(), option, value);
    }

    void addHeader(const QString& line)
    {
        // Appending returns the list's head, so the list is released first; otherwise reset would
        // free what it was just given. A null list starts a new one.
        m_headers.reset(m_curl.slistAppend(m_headers.release(), qUtf8Printable(line)));
    }

    // libcurl copies these string options, so temporaries will do. The no-proxy option replaces
    // the environment's list, hence the appended no_proxy. No limit is set on the whole transfer:
    // onProgress watches for stalls.
    void configure()
    {
        set(CURLOPT_URL, qUtf8Printable(m_request.url));
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        set(CURLOPT_FOLLOWLOCATION, m_request.followRedirects ? 1L : 0L);
        set(CURLOPT_MAXREDIRS, 10L);
        set(CURLOPT_PATH_AS_IS, 1L);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_USERAGENT, "TrovaneDesk");
        set(CURLOPT_NOPROXY, QByteArray("localhost,127.0.0.0/8,::1," + qgetenv("no_proxy")).constData());
        set(CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_request.timeout.count()));
        set(CURLOPT_BUFFERSIZE, kBufferSize);
        set(CURLOPT_UPLOAD_BUFFERSIZE, kBufferSize);
        set(CURLOPT_HEADERFUNCTION, onHeader);
        set(CURLOPT_WRITEFUNCTION, onBody);
        set(CURLOPT_XFERINFOFUNCTION, onProgress);
        set(CURLOPT_NOPROGRESS, 0L);
        for (const CURLoption option : {CURLOPT_HEADERDATA, CURLOPT_WRITEDATA, CURLOPT_XFERINFODATA})
            set(option, this);
        // libcurl reads "Name:" as an order to leave the field out; "Name;" sends it with an empty
        // value.
        for (const auto& [name, value] : m_request.headers.fields())
            addHeader(value.isEmpty() ? name + ';' : name + ": " + value);
    }

    // libcurl doesn't copy these bytes: they must live until the transfer ends, as the request
    // that holds them does.
    Result<> attach(const QByteArray& bytes)
    {
        // An empty POST or PUT still counts as having a body, so that it goes out with a length of
        // 0; an empty GET or DELETE sends none.
        m_hasBody = !bytes.isEmpty() || m_request.method == "POST" || m_request.method == "PUT";
        if (!m_hasBody)
            return {};
        if (!m_request.headers.contains("Content-Type"))
            addHeader("Content-Type:"); // or libcurl calls it a form
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
        set(CURLOPT_POSTFIELDS, bytes.constData());
        return {};
    }

    Result<> attach(const FileSlice& slice)
    {
        Result<FileDescriptor> file = FileDescriptor::open(slice.path, O_RDONLY);
        RETURN_IF_FAILED(file);
        m_file = std::move(*file);
        m_slice = slice;
        // With the default length of -1, a 1000-byte file from offset 300 gives 700; an offset
        // past the end gives 0, not a negative size.
        if (slice.length < 0)
            m_slice.length = std::max<qint64>(0, files::totalSize(slice.path) - slice.offset);
        m_hasBody = true;
        set(CURLOPT_UPLOAD, 1L);
        set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(m_slice.length));
        set(CURLOPT_READFUNCTION, onRead);
        set(CURLOPT_READDATA, this);
        set(CURLOPT_SEEKFUNCTION, onSeek);
        set(CURLOPT_SEEKDATA, this);
        return {};
    }

    Result<> attach(const QList<FormField>& fields)
    {
        m_form.reset(m_curl.mimeInit(m_handle.get()));
        for (const FormField& field : fields) {
            curl_mimepart* part = m_curl.mimeAddpart(m_form.get());
            m_curl.mimeName(part, qUtf8Printable(field.name));
            if (field.filePath.isEmpty())
                m_curl.mimeData(part, field.data.constData(), field.data.size());
            else if (m_curl.mimeFiledata(part, qUtf8Printable(field.filePath)) != CURLE_OK)
                return Error::posix(files::exists(field.filePath) ? EACCES : ENOENT,
                                    "Could not read " + field.filePath);
            // Has to follow mimeFiledata, which sets the file's own base name. The name is already
            // encoded, so no quote mark or line break is left for libcurl to escape.
            if (!field.fileName.isEmpty())
                m_curl.mimeFilename(part, qUtf8Printable(encodeFormFileName(field.fileName)));
            if (!field.contentType.isEmpty())
                m_curl.mimeType(part, qUtf8Printable(field.contentType));
        }
        m_hasBody = true;
        set(CURLOPT_MIMEPOST, m_form.get());
        return {};
    }

    static size_t onHeader(char* bytes, size_t, size_t size, Transfer* self)
    {
        // A field of plain ASCII, as nearly all are, is read from its bytes; the rest of the lines are decoded whole.
        const QByteArrayView ascii = QByteArrayView(bytes, static_cast<qsizetype>(size)).trimmed();
        // The blank line that ends the headers has no colon, so it is passed over here.
        if (!ascii.startsWith("HTTP/") && std::ranges::all_of(ascii, [](char byte) { return uchar(byte) < 0x80; })) {
            if (const qsizetype colon = ascii.indexOf(':'); colon >= 0)
                self->m_response.headers.set(QString::fromLatin1(ascii.first(colon)),
                                             QString::fromLatin1(ascii.sliced(colon + 1).trimmed()));
            return size;
        }
        const QString line = QString::fromUtf8(bytes, static_cast<qsizetype>(size)).trimmed();
        // For "HTTP/1.1 404 Not Found" the second word gives 404. Replacing the whole response
        // keeps a redirect's fields, such as Location, out of the final answer.
        if (line.startsWith("HTTP/")) // each redirect or interim answer begins anew
            self->m_response = {.status = line.section(' ', 1, 1).toInt()};
        else if (const qsizetype colon = line.indexOf(u':'); colon >= 0) // the value may hold colons of its own
            self->m_response.headers.set(line.first(colon), QStringView(line).sliced(colon + 1).trimmed().toString());
        return size;
    }

    // Runs for an answer of any status, so a receive function has to look at the head itself
    // before it uses the bytes.
    static size_t onBody(char* bytes, size_t, size_t size, Transfer* self)
    {
        const QByteArrayView piece(bytes, static_cast<qsizetype>(size));
        if (self->m_request.cancel.isCancelled()) { // on a fast link many pieces come between two progress calls
            self->m_failure = Error::cancelled();
            return CURL_WRITEFUNC_ERROR;
        }
        if (!self->m_request.receive) {
            self->m_response.body.append(piece);
        } else if (const Result<> taken = self->m_request.receive(self->m_response, piece); !taken) {
            self->m_failure = taken.error();
            return CURL_WRITEFUNC_ERROR;
        }
        return size;
    }

    static size_t onRead(char* buffer, size_t, size_t capacity, Transfer* self)
    {
        const size_t wanted = std::min<size_t>(capacity, self->m_slice.length - self->m_sliceSent);
        const ssize_t count = ::pread(self->m_file.get(), buffer, wanted, self->m_slice.offset + self->m_sliceSent);
        // At the slice's end wanted is 0, and returning 0 ends the body. Nothing read while more
        // was wanted means that the file is shorter than the promised length, which is an error.
        if (count < 0 || (count == 0 && wanted > 0)) {
            self->m_failure = Error::posix(count < 0 ? errno : EIO, "Could not read " + self->m_slice.path);
            return CURL_READFUNC_ABORT;
        }
        self->m_sliceSent += count;
        return count;
    }

    // Called when the body has to be sent again, for instance after a redirect. The offset counts
    // from the slice's start, as m_sliceSent does, and onRead passes pread its position, so the
    // descriptor needs no seek.
    static int onSeek(Transfer* self, curl_off_t offset, int)
    {
        self->m_sliceSent = offset;
        return CURL_SEEKFUNC_OK;
    }

    std::chrono::steady_clock::time_point now() const
    {
        return m_request.timeoutFollowsClock ? Clock::monotonic() : std::chrono::steady_clock::now();
    }

    // libcurl calls this about once a second even when nothing moves, so a stall or a cancel is
    // noticed. Movement either way restarts the wait: with a timeout of 60 s and the last byte at
    // 50 s, it fails after 110 s. Returning 1 aborts the transfer.
    static int onProgress(Transfer* self, curl_off_t, curl_off_t received, curl_off_t toSend, curl_off_t sent)
    {
        if (sent != self->m_sent && self->m_request.uploadProgress)
            self->m_request.uploadProgress(sent, toSend);
        if (sent != self->m_sent || received != self->m_received)
            self->m_lastMovement = self->now();
        self->m_sent = sent;
        self->m_received = received;
        if (self->m_request.cancel.isCancelled())
            self->m_failure = Error::cancelled();
        else if (self->now() - self->m_lastMovement > self->m_request.timeout)
            self->m_failure = transportFailure(TimedOut, self->m_request.url, "The request timed out.");
        return self->m_failure ? 1 : 0;
    }

    const Request& m_request;
    const Curl& m_curl;
    // Declared after m_curl, which its initializer and the two deleters below use.
    Handle m_handle = HandlePool::shared(m_curl).take();
    std::unique_ptr<curl_slist, decltype(Curl::slistFreeAll)> m_headers{nullptr, m_curl.slistFreeAll};
    std::unique_ptr<curl_mime, decltype(Curl::mimeFree)> m_form{nullptr, m_curl.mimeFree};
    bool m_hasBody = false;
    FileDescriptor m_file;
    FileSlice m_slice;
    qint64 m_sliceSent = 0;

    Response m_response;
    std::optional<Error> m_failure;
    std::chrono::steady_clock::time_point m_lastMovement;
    qint64 m_sent = 0;
    qint64 m_received = 0;
};

} // namespace

Result<Response> send(const Request& request)
{
    if (request.cancel.isCancelled())
        return Error::cancelled();
    const Result<const Curl*> curl = Curl::loaded();
    RETURN_IF_FAILED(curl);
    return Transfer(request, **curl).perform();
}

// The lambda owns the request, so the references that Transfer keeps stay valid on the background
// thread.
void send(Request request, const QObject* context, Completion<Response> completion)
{
    dispatch::run(
        context, [request = std::move(request)] { return send(request); }, std::move(completion));
}

} // namespace http

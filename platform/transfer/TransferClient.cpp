/*
 * Lists, sends, compares, renames and removes files on FTP, SFTP and WebDAV servers through
 * libcurl. Each TransferClient method builds one Operation for a URL, adds the options its
 * protocol needs and calls perform once. While perform runs, libcurl calls back into the Operation
 * to judge the host key, take data, and report progress or cancel. A callback that stops the
 * transfer leaves its reason in m_failure, which perform returns ahead of libcurl's own code.
 */
#include "platform/transfer/TransferClient.h"

#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/NativePath.h"
#include "platform/Paths.h"
#include "platform/http/Curl.h"
#include "platform/http/Headers.h"
#include "platform/transfer/KnownHosts.h"

#include <QRegularExpression>
#include <QUrl>

#include <pugixml.hpp>

namespace transfer {

namespace {

constexpr long kConnectSeconds = 30;
// There is no limit on the whole transfer, only on standstill: below one byte a second for this
// long, libcurl gives up.
constexpr long kStalledSeconds = 120;
constexpr long kNewFilePermissions = 0777;
constexpr long kNotFound = 404;
constexpr long kPreconditionFailed = 412;

bool isWebDAV(const Account& account)
{
    // This also covers https. Whatever is not WebDAV is handled as SFTP or FTP.
    return account.protocol.startsWith("http");
}

QString baseURL(const Account& account)
{
    // The colons of a bare IPv6 address would run into the port, so ::1 becomes [::1].
    const bool isBareIPv6 = account.host.contains(':') && !account.host.startsWith('[');
    return formatText("%@://%@:%ld", account.protocol, isBareIPv6 ? '[' + account.host + ']' : account.host,
                      account.port);
}

Error alreadyThere(const QString& remotePath)
{
    return Error::posix(EEXIST, "Could not name " + remotePath);
}

/// A name for a command line of the protocol, which a line break would end.
bool isSafeInCommand(const QString& remotePath)
{
    return !remotePath.contains('\r') && !remotePath.contains('\n');
}

QString quotedForSFTP(const QString& remotePath)
{
    // In a URL, /~/ means the home folder, but a command takes the path as it stands, and a
    // relative path starts at home.
    QString quoted = remotePath.startsWith("/~/") ? remotePath.sliced(3) : remotePath;
    // Backslashes are doubled first; the other way round, those added before the quotes would be
    // doubled too.
    return '"' + quoted.replace('\\', "\\\\").replace('"', "\\\"") + '"';
}

// libcurl lists a folder over FTP and SFTP only if the URL ends in a slash; without it, it would
// fetch a file of that name.
QString asFolder(const QString& path)
{
    return path.endsWith('/') ? path : path + '/';
}

/// What failed, in words that name the server and say what to try. libcurl's own text names neither, so it only
/// follows where nothing better can be said.
QString failureWords(CURLcode code, const QString& host, const QString& reason)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        return formatText("The server %@ doesn't answer. Check its address and port, and that it is running.", host);
    case CURLE_OPERATION_TIMEDOUT:
        return formatText("The server %@ took too long to answer. Check the network connection, and that the server "
                          "is running.",
                          host);
    case CURLE_COULDNT_RESOLVE_HOST:
        return formatText("The server %@ can't be found. Check its name and the network connection.", host);
    case CURLE_URL_MALFORMAT:
        return formatText("The address of the server %@ is not valid. Check its name and port.", host);
    // A redirect ends here as well: perform passes CURLE_OK for it, with the status text as the
    // reason.
    default:
        return formatText("%@: %@.", host, reason);
    }
}

/// One operation on the server.
class Operation {
public:
    // The account is kept by reference, so it must outlive the operation.
    Operation(const Account& account, const QString& remotePath, CancelToken cancel)
        : m_account(account), m_cancel(std::move(cancel))
    {
        // Without the library every setting is dropped, and `perform` says what is missing.
        if (!m_curl)
            return;
        // The functions that free the list and the handle come from the loaded library, so they
        // can only be set now.
        m_line = {nullptr, (*m_curl)->slistFreeAll};
        // Among the settings below, FAILONERROR turns a status of 400 or more into a failed
        // transfer, while redirects still come back as success. NOSIGNAL keeps libcurl from using
        // signals, which do not suit a program with threads. The progress callback, and with it
        // cancelling, works only while NOPROGRESS is 0.
        m_handle = {(*m_curl)->easyInit(), (*m_curl)->easyCleanup};
        set(CURLOPT_URL, qUtf8Printable(baseURL(account) + http::encodePath(paths::join("/", remotePath))));
        set(CURLOPT_PROTOCOLS_STR, "ftp,sftp,http,https");
        set(CURLOPT_USERNAME, qUtf8Printable(account.userName));
        set(CURLOPT_PASSWORD, qUtf8Printable(account.password));
        set(CURLOPT_HTTPAUTH, CURLAUTH_ANY);
        set(CURLOPT_SSH_AUTH_TYPES, static_cast<long>(CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD));
        set(CURLOPT_NOPROXY, "*");
        set(CURLOPT_FAILONERROR, 1L);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
        set(CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
        set(CURLOPT_ERRORBUFFER, m_errorText);
        set(CURLOPT_SSH_HOSTKEYFUNCTION, onHostKey);
        set(CURLOPT_WRITEFUNCTION, onData);
        set(CURLOPT_XFERINFOFUNCTION, onProgress);
        set(CURLOPT_NOPROGRESS, 0L);
        // The callbacks get this pointer back as self, so the operation must not move while the
        // handle is in use.
        for (const CURLoption option : {CURLOPT_SSH_HOSTKEYDATA, CURLOPT_WRITEDATA, CURLOPT_XFERINFODATA})
            set(option, this);
    }

    // libcurl reads the value by the type that the option expects, so numbers must be passed as
    // long, or as curl_off_t for the LARGE options. It copies strings, so temporary ones will do.
    template <typename Value>
    void set(CURLoption option, Value value)
    {
        if (m_handle)
            (*m_curl)->easySetopt(m_handle.get(), option, value);
    }

    /// For the options that take a list: a header, or a command for the server.
    void setLine(CURLoption option, const QString& line) { setLines(option, {line}); }

    void setLines(CURLoption option, const QStringList& lines)
    {
        if (!m_handle)
            return;
        // libcurl does not copy a list, so m_line keeps it until the transfer is over. There is
        // room for one list: a second call, even for another option, frees the first.
        m_line.reset();
        curl_slist* list = nullptr;
        for (const QString& line : lines)
            list = (*m_curl)->slistAppend(list, qUtf8Printable(line));
        m_line.reset(list);
        set(option, m_line.get());
    }

    /// Hands what arrives to `sink` in place of keeping it; `sink` answers false to stop the transfer.
    void setSink(std::function<bool(QByteArrayView)> sink) { m_sink = std::move(sink); }

    // This and the status mean something only after perform, for callers that tell one failure
    // from another.
    CURLcode code() const { return m_code; }
    long status() const { return m_status; }

    Result<QByteArray> perform(std::function<void(qint64, qint64)> progress = {})
    {
        RETURN_IF_FAILED(m_curl);
        m_progress = std::move(progress);
        const CURLcode code = m_code = (*m_curl)->easyPerform(m_handle.get());
        long& status = m_status;
        (*m_curl)->easyGetinfo(m_handle.get(), CURLINFO_RESPONSE_CODE, &status);
        const bool isRedirected = isWebDAV(m_account) && status >= 300 && status < 400; // nothing was stored
        // This comes first, because after a callback has stopped the transfer, libcurl's code
        // tells only that it was stopped, not why.
        if (m_failure)
            return *m_failure;
        if (code == CURLE_OK && !isRedirected)
            return m_received;
        // With FAILONERROR a refused WebDAV login is reported as a general HTTP error, so the
        // status has to be looked at too.
        if (code == CURLE_LOGIN_DENIED || (isWebDAV(m_account) && status == 401))
            return Error{kErrorDomain, LoginRefused,
                         formatText("%@ refused the user name or password.", m_account.host)};
        // libcurl does not fill its error buffer for every failure; if it is empty, the general
        // text for the code serves.
        const QString reason = isRedirected ? http::statusText(static_cast<int>(status))
                                            : QString(*m_errorText ? m_errorText : (*m_curl)->easyStrerror(code));
        Error failure{kErrorDomain, TransferFailed,
                      failureWords(isRedirected ? CURLE_OK : code, m_account.host, reason)};
        // The raw reason is kept here because most of the messages above leave it out.
        failure.details.insert("detail", reason);
        return failure;
    }

private:
    // Runs during the SFTP handshake, before the password is sent. Any answer but OK ends the
    // connection.
    static int onHostKey(Operation* self, int, const char* key, size_t size)
    {
        const HostKey hostKey{self->m_account.host, self->m_account.port, {key, static_cast<qsizetype>(size)}};
        switch (knownHosts::check(hostKey)) {
        case knownHosts::Verdict::Known:
            return CURLKHMATCH_OK;
        case knownHosts::Verdict::Unknown:
            // The details carry host, port and key, so that HostKey::fromError can rebuild the key
            // for the user to accept. A changed key gets no details and cannot be accepted that
            // way.
            self->m_failure = {
                kErrorDomain, UnknownHostKey,
                formatText(
                    "The identity of %@ has not been confirmed. Connect to it once from the workflow's transfer action.",
                    hostKey.host),
                hostKey.toDetails()};
            break;
        case knownHosts::Verdict::Changed:
            self->m_failure = {
                kErrorDomain, ChangedHostKey,
                formatText(
                    "The key of %@ has changed, so it may be another computer. If the change is intended, remove its line from %@.",
                    hostKey.host, knownHosts::filePath())};
        }
        return CURLKHMATCH_MISMATCH;
    }

    // The number of bytes is in the third argument, as libcurl's item size is always 1. Returning
    // fewer than arrived makes libcurl stop the transfer.
    static size_t onData(char* bytes, size_t, size_t size, Operation* self)
    {
        if (self->m_sink)
            return self->m_sink({bytes, static_cast<qsizetype>(size)}) ? size : 0;
        self->m_received.append(bytes, static_cast<qsizetype>(size));
        return size;
    }

    static int onProgress(Operation* self, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent)
    {
        // libcurl also calls this when nothing has moved, so only a new count of sent bytes is
        // passed on. Downloads report no progress.
        if (self->m_progress && sent > 0 && sent != std::exchange(self->m_sent, sent))
            self->m_progress(sent, total);
        if (self->m_cancel.isCancelled())
            self->m_failure = Error::cancelled();
        // Anything but 0 makes libcurl abort.
        return self->m_failure ? 1 : 0;
    }

    const Account& m_account;
    const CancelToken m_cancel;
    const Result<const http::Curl*> m_curl = http::Curl::loaded();
    char m_errorText[CURL_ERROR_SIZE] = {};
    std::optional<Error> m_failure;
    QByteArray m_received;
    std::function<void(qint64, qint64)> m_progress;
    std::function<bool(QByteArrayView)> m_sink;
    CURLcode m_code = CURLE_OK;
    long m_status = 0;
    curl_off_t m_sent = 0;
    std::unique_ptr<curl_slist, decltype(http::Curl::slistFreeAll)> m_line{nullptr, nullptr};
    // Declared last and so destroyed first, while the list and the error buffer it points to still
    // exist.
    std::unique_ptr<CURL, decltype(http::Curl::easyCleanup)> m_handle{nullptr, nullptr};
};

/// Servers list in the manner of "ls -l", or of DOS.
QStringList foldersInListing(const QByteArray& listing)
{
    // In the first form, a d and nine more characters open the line, and the name starts one blank
    // after the time or year, so blanks inside a name survive. Files and links begin with another
    // letter and don't match.
    static const QRegularExpression line(
        R"(^(?:d\S{9}.*?\s[A-Z][a-z]{2}\s+\d{1,2}\s+[\d:]{4,5}\s|\S+\s+\S+\s+<DIR>\s+)([^\r\n]+))",
        QRegularExpression::MultilineOption);
    QStringList names;
    for (const QRegularExpressionMatch& match : line.globalMatch(QString::fromUtf8(listing)))
        names.append(match.captured(1));
    return names;
}

QStringList foldersInMultistatus(const QByteArray& xml, const QString& listedFolder)
{
    pugi::xml_document document;
    document.load_buffer(xml.constData(), xml.size());
    QStringList names;
    // pugixml knows nothing of namespaces, and servers choose their own prefixes, so elements are
    // matched by local name. Only entries with a collection element are folders.
    const char* const query = "//*[local-name()='response'][.//*[local-name()='collection']]/*[local-name()='href']";
    for (const pugi::xpath_node& href : document.select_nodes(query)) {
        // A server may answer with a full URL or a bare path; both are reduced to the decoded
        // path.
        const QString path = QUrl(href.node().child_value()).path(QUrl::FullyDecoded);
        if (paths::isBelow(path, listedFolder))
            names.append(paths::fileName(path));
    }
    return names;
}

} // namespace

QString TransferClient::displayURL(const QString& remotePath) const
{
    // The path is not percent-encoded, and neither user name nor password appears.
    return baseURL(m_account) + remotePath;
}

Result<QStringList> TransferClient::listFolders(const QString& remotePath) const
{
    const QString folder = asFolder(remotePath);
    Operation operation(m_account, folder, m_cancel);
    if (isWebDAV(m_account)) {
        operation.set(CURLOPT_CUSTOMREQUEST, "PROPFIND");
        // Depth 1 asks for the folder and its direct children, not the whole tree below.
        operation.setLine(CURLOPT_HTTPHEADER, "Depth: 1");
    }
    const Result<QByteArray> answer = operation.perform();
    RETURN_IF_FAILED(answer);
    QStringList names = isWebDAV(m_account) ? foldersInMultistatus(*answer, folder) : foldersInListing(*answer);
    names.removeIf([](const QString& name) { return name == "." || name == ".."; });
    names.sort(Qt::CaseInsensitive);
    return names;
}

Result<> TransferClient::upload(const QString& localPath, const QString& remotePath,
                                const std::function<void(qint64, qint64)>& progress) const
{
    // Tested first, because on POSIX systems fopen can open a folder for reading and only the
    // later reads fail.
    if (files::isFolder(localPath))
        return Error::posix(EISDIR, "Could not send " + localPath);
    // Declared before the operation, so the file is closed only after the handle that reads from
    // it is gone.
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(NativePath(localPath), "rbe"), std::fclose);
    if (!file)
        return Error::posix(errno, "Could not read " + localPath);
    Operation operation(m_account, remotePath, m_cancel);
    operation.set(CURLOPT_UPLOAD, 1L);
    // With no read callback set, libcurl reads this FILE itself with fread.
    operation.set(CURLOPT_READDATA, file.get());
    operation.set(CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(files::totalSize(localPath)));
    operation.set(CURLOPT_NEW_FILE_PERMS, kNewFilePermissions);
    RETURN_IF_FAILED(operation.perform(progress));
    return {};
}

Result<bool> TransferClient::exists(const QString& remotePath) const
{
    Operation operation(m_account, remotePath, m_cancel);
    // Asks about the file without fetching its contents.
    operation.set(CURLOPT_NOBODY, 1L);
    const Result<QByteArray> answer = operation.perform();
    if (answer)
        return true;
    // Only a clear "not found" counts as false. A refused login or a lost connection is returned
    // as an error, so it isn't mistaken for a free name.
    if (operation.code() == CURLE_REMOTE_FILE_NOT_FOUND || operation.status() == kNotFound)
        return false;
    return answer.error();
}

Result<bool> TransferClient::holdsSameBytes(const QString& localPath, const QString& remotePath) const
{
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(NativePath(localPath), "rbe"), std::fclose);
    if (!file)
        return Error::posix(errno, "Could not read " + localPath);
    Operation operation(m_account, remotePath, m_cancel);
    bool isSame = true;
    QByteArray mine;
    // Each piece is compared as it arrives, so neither file is held in memory whole and the first
    // difference ends the download. If the local file is shorter, fread returns too few bytes and
    // that counts as a difference.
    operation.setSink([&](QByteArrayView theirs) {
        mine.resize(theirs.size());
        isSame = std::fread(mine.data(), 1, size_t(mine.size()), file.get()) == size_t(theirs.size()) && mine == theirs;
        return isSame;
    });
    const Result<QByteArray> read = operation.perform();
    // Asked before the result, since stopping at a difference makes perform fail as well.
    if (!isSame)
        return false;
    RETURN_IF_FAILED(read);
    return std::fgetc(file.get()) == EOF; // the remote file may end before the local one
}

Result<> TransferClient::remove(const QString& remotePath) const
{
    if (!isSafeInCommand(remotePath))
        return Error::posix(EINVAL, "Could not remove " + remotePath);
    // For FTP and SFTP the URL names the parent folder, so the transfer around the command is a
    // mere listing, which is dropped.
    Operation operation(m_account, isWebDAV(m_account) ? remotePath : asFolder(paths::parent(remotePath)), m_cancel);
    if (isWebDAV(m_account)) {
        operation.set(CURLOPT_CUSTOMREQUEST, "DELETE");
    } else if (m_account.protocol == "sftp") {
        operation.setLine(CURLOPT_QUOTE, "rm " + quotedForSFTP(remotePath));
    } else {
        // Sent after the listing, when libcurl has already changed to the folder, so the bare file
        // name is enough.
        operation.setLine(CURLOPT_POSTQUOTE, "DELE " + paths::fileName(remotePath));
    }
    RETURN_IF_FAILED(operation.perform());
    return {};
}

} // namespace transfer

namespace transfer {

Result<> TransferClient::rename(const QString& from, const QString& to) const
{
    // Both names must be in the same folder, since the FTP commands below give bare names within
    // one working folder. The rule holds for all protocols, so a move elsewhere fails with EINVAL.
    if (!isSafeInCommand(from) || !isSafeInCommand(to) || paths::parent(from) != paths::parent(to))
        return Error::posix(EINVAL, "Could not rename " + from);
    Operation operation(m_account, isWebDAV(m_account) ? from : asFolder(paths::parent(from)), m_cancel);
    if (isWebDAV(m_account)) {
        operation.set(CURLOPT_CUSTOMREQUEST, "MOVE");
        // Destination must be a full, encoded URL. With "Overwrite: F" the server answers 412 if
        // the new name is taken, instead of replacing that file.
        operation.setLines(CURLOPT_HTTPHEADER,
                           {"Destination: " + baseURL(m_account) + http::encodePath(to), "Overwrite: F"});
    } else if (m_account.protocol == "sftp") {
        operation.setLine(CURLOPT_QUOTE, "rename " + quotedForSFTP(from) + ' ' + quotedForSFTP(to));
    } else {
        // The two commands form a pair and must go out in this order.
        operation.setLines(CURLOPT_POSTQUOTE, {"RNFR " + paths::fileName(from), "RNTO " + paths::fileName(to)});
    }
    const Result<QByteArray> moved = operation.perform();
    // Only WebDAV reports a taken name distinctly; a refusal over FTP or SFTP comes back as a
    // general failure.
    if (!moved && isWebDAV(m_account) && operation.status() == kPreconditionFailed)
        return alreadyThere(to);
    RETURN_IF_FAILED(moved);
    return {};
}

} // namespace transfer

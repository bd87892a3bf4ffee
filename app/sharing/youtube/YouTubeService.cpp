/*
 * Uploads one video to YouTube with the resumable protocol and supplies the account client for it.
 * `insertVideo` checks the file and then blocks in `Upload::run`, which announces the video once,
 * sends the bytes to the address it got back and retries failures that may pass. Before each retry
 * with a known address it asks how much has arrived, so only the rest is sent again. `m_location`
 * and `m_arrived` carry that state from one attempt to the next.
 */
#include "app/sharing/youtube/YouTubeService.h"

#include "app/sharing/SharingSettings.h"
#include "app/sharing/oauth/OAuthClient.h"
#include "platform/Clock.h"
#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Texts.h"

#include <fcntl.h>

namespace sharing::youtube {
namespace {

// In this protocol 308 means that the upload is not complete yet, not that the address has moved.
constexpr int kResumeIncomplete = 308;
// Indexed by the number of failures in a row without new bytes. Six such retries wait 31 seconds
// in all, then the upload gives up.
constexpr std::array kRetryDelays{0s, 1s, 2s, 4s, 8s, 16s};

OAuthService service()
{
    using namespace preferences;
    // A function rather than values, so the hosts are read from the settings when needed. The
    // client is created only once and would otherwise keep the first ones.
    const auto endpoints = [] {
        return OAuthService::Endpoints{.authorization = youTubeSignInHost() + "/o/oauth2/v2/auth",
                                       .token = youTubeTokenHost() + "/token",
                                       .user = youTubeAPIHost() + "/oauth2/v3/userinfo",
                                       .redirect = QUrl("http://127.0.0.1/callback")};
    };
    return {.name = "YouTube",
            .keychainName = "CorvixYouTube: YouTube",
            .clientID = youTubeClientID,
            .accountID = youTubeAccountID,
            .email = youTubeEmail,
            .endpoints = endpoints,
            .scopes = {"https://www.googleapis.com/auth/youtube", "email"},
            // Without these, Google hands out a refresh token at the very first sign-in at most.
            .extraAuthorizationParameters = {{"access_type", "offline"}, {"prompt", "consent"}},
            .tokenRequest = OAuthService::TokenRequest::PlainForm,
            .notSignedError = {kOAuthErrorDomain, OAuthNoToken, LocalizedString("share.signin.nobody")}};
}

QString mimeTypeOf(const QString& path)
{
    // Judged by the extension alone, without reading the file. "Harbour.mov" gives
    // video/quicktime, and an unknown extension counts as video/mp4.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.isDefault() ? "video/mp4" : type.name();
}

QVariantMap resourceOf(const Video& video)
{
    // Indexed by `Privacy`, so the order must follow its values.
    static const QStringList privacyStatuses{"Public", "Unlisted", "Private"};
    QVariantMap snippet{{"title", video.title}};
    if (!video.description.isEmpty())
        snippet.insert("description", video.description);
    return {{"snippet", snippet},
            {"status", QVariantMap{{"privacyStatus", privacyStatuses[static_cast<int>(video.privacy)]}}}};
}

// Connection failures, server errors and an unfinished upload are worth another try. A 503 is
// retried, while a 400 would only be repeated and ends the upload.
bool mayPass(const Error& error)
{
    return error.domain == http::kTransportErrorDomain ||
           (error.domain == kHTTPErrorDomain && (error.code >= 500 || error.code == kResumeIncomplete));
}

/// One resumable upload.
class Upload {
public:
    Upload(const Video& video, qint64 size, CancelToken cancel, Progress progress)
        : m_video(video), m_size(size), m_cancel(std::move(cancel)), m_progress(std::move(progress))
    {}

    Result<QString> run()
    {
        Result<http::Response> answer = requireSuccess(attempt());
        for (size_t failures = 0; !answer && mayPass(answer.error()) && failures < kRetryDelays.size();) {
            pause(kRetryDelays[failures]);
            const qint64 before = m_arrived;
            answer = requireSuccess(attempt());
            // New bytes since the last attempt reset the count, so a long upload over a poor
            // connection can go on as long as it advances. The next retry then comes without a
            // wait.
            failures = m_arrived > before ? 0 : failures + 1;
        }
        const Result<QVariant> video = decodeReply(answer);
        RETURN_IF_FAILED(video);
        return video->toMap().value("id").toString();
    }

private:
    Result<http::Response> attempt()
    {
        // Still empty after a failed announcement too, so the next attempt announces again.
        if (m_location.isEmpty()) {
            RETURN_IF_FAILED(announce());
            return sendRest();
        }
        Result<http::Response> state = put(formatText("bytes */%lld", m_size), {});
        // A success here means that all bytes had arrived and only the reply was lost, so it
        // already is the final answer. Failures go back to `run` to be judged.
        if (!state || state->status != kResumeIncomplete)
            return state;
        const QString range = state->headers.value("Range"); // "bytes=0-41", or none while nothing has arrived
        // The range names the last byte that arrived, so "bytes=0-41" means 42 bytes and the next
        // one to send is number 42.
        m_arrived = range.isEmpty() ? 0 : range.section('-', 1).toLongLong() + 1;
        return sendRest();
    }

    Result<> announce()
    {
        const Result<http::Response> answer =
            requireSuccess(oauth().send({.url = preferences::youTubeAPIHost() + "/upload/youtube/v3/videos?" +
                                                encodeQuery({{"uploadType", "resumable"}, {"part", "snippet,status"}}),
                                         .method = "POST",
                                         .headers = {{"Content-Type", "application/json; charset=UTF-8"},
                                                     {"X-Upload-Content-Type", mimeTypeOf(m_video.path)},
                                                     {"X-Upload-Content-Length", QString::number(m_size)}},
                                         .body = json::serialize(resourceOf(m_video)),
                                         .cancel = m_cancel}));
        RETURN_IF_FAILED(answer);
        m_location = answer->headers.value("Location");
        return {};
    }

    Result<http::Response> sendRest()
    {
        // With 42 of 100 bytes arrived this is "bytes 42-99/100", and the slice has 58 bytes.
        return put(formatText("bytes %lld-%lld/%lld", m_arrived, m_size - 1, m_size),
                   {.headers = {{"Content-Type", mimeTypeOf(m_video.path)}},
                    .body = http::FileSlice{m_video.path, m_arrived, m_size - m_arrived},
                    .uploadProgress = [this](qint64 sent, qint64) { m_progress(m_arrived + sent, m_size); }});
    }

    Result<http::Response> put(const QString& range, http::Request request) const
    {
        request.url = m_location;
        request.method = "PUT";
        request.headers.set("Content-Range", range);
        request.cancel = m_cancel;
        return oauth().send(request);
    }

    void pause(std::chrono::seconds delay) const
    {
        // Sleeps in short steps, so that cancelling ends even the 16 second wait after about 100
        // ms.
        for (const QDeadlineTimer end(delay); !end.hasExpired() && !m_cancel.isCancelled();)
            std::this_thread::sleep_for(100ms);
    }

    // Only a reference, so the video must outlive the upload. `insertVideo` sees to that by
    // running it to the end before returning.
    const Video& m_video;
    const qint64 m_size;
    const CancelToken m_cancel;
    const Progress m_progress;
    QString m_location;
    qint64 m_arrived = 0;
};

} // namespace

OAuthClient& oauth()
{
    static auto* const client = new OAuthClient(service()); // outlives background work at exit
    return *client;
}

Result<QString> insertVideo(const Video& video, const CancelToken& cancel, const Progress& progress)
{
    // Opened only to find out early whether it can be read. The sheet recognises the error by its
    // domain, and no video is announced for a missing file.
    RETURN_IF_FAILED(FileDescriptor::open(video.path, O_RDONLY));
    const Result<files::Attributes> file = files::attributes(video.path);
    RETURN_IF_FAILED(file);
    return Upload(video, file->size, cancel, progress).run();
}

} // namespace sharing::youtube

/*
 * Sends real requests over the loopback interface and checks what the caller gets: a decoded
 * value, the raw bytes, or an error with a code, words and details. exchange() starts a server for
 * one canned reply, sends through the asynchronous call and waits, while dead and silent servers
 * are asked through the synchronous call. The Envelope tests open no connection and look at the
 * built maps and bodies directly.
 */
#include "service-links/request/Requests.h"

#include "platform/Json.h"
#include "platform/PropertyList.h"
#include "service-links/request/ResponseEnvelope.h"
#include "service-links/request/Vocabulary.h"
#include "tests/support/SilentServer.h"
#include "tests/support/TestSupport.h"

using namespace support;
using http::ServerResponse;

namespace {

const QString kSearchPath = "/corvix/libraries/abc/assets/search";

/// Sends one request to a server that gives this reply to the right credentials.
Result<QVariant> exchange(const ServerResponse& reply, const QString& path = kSearchPath,
                          ReplyMode mode = ReplyMode::Decoded)
{
    // The handler refers to the caller's reply without copying it. That holds because await blocks
    // until the answer is in, and the server ends with this function, before the reply does.
    const auto server = http::Server::start({.loopbackOnly = true, .handle = [&](const http::ServerRequest& request) {
                                                 // Basic credentials are the Base64 of user, colon
                                                 // and password. The "é" makes the encoding matter:
                                                 // it is two bytes in UTF-8 but one in Latin-1, so
                                                 // the wrong choice changes the header.
                                                 EXPECT_EQ(request.headers.value("Authorization"), "Basic w6k6cHc=");
                                                 EXPECT_EQ(request.headers.value("DeviceUUID"), "device");
                                                 EXPECT_FALSE(request.headers.contains("ClientType"));
                                                 return reply;
                                             }});
    const auto request =
        DXGetURLRequest(QString("http://127.0.0.1:%1").arg((*server)->port()) + path, "é", "pw", "device");
    return await<QVariant>([&](auto done) { DXSendAsynchronousRequest(request, nullptr, mode, done); });
}

// A body that can't be parsed gives an empty map. A check that a key is absent therefore needs a
// second one that some key is present.
QVariantMap bodyOf(const ServerResponse& response)
{
    return json::parseObject(response.body).valueOr({});
}

} // namespace

TEST(Requests, EveryFailureBecomesACodeThatNamesTheLibrary)
{
    // An unauthorized status has its own code, 26. A 200 without a usable object gives 14, a 404
    // with a page that isn't JSON gives 15, and an error inside an envelope keeps its own code,
    // here 4.
    const std::pair<ServerResponse, int> cases[] = {
        {ServerResponse::unauthorized("realm"), 26},
        {ServerResponse::withStatus(200), 14},
        {ServerResponse::withStatus(200, "[1]"), 14},
        {plainResponse(ResponseEnvelope().addException("boom")), 14},
        {ServerResponse::withStatus(404, "<html>no"), 15},
        {DXHTTPDataResponse(ResponseEnvelope().addCorvixError(ErrorCodeNoAuthority)), 4},
    };
    for (const auto& [reply, code] : cases) {
        const auto outcome = exchange(reply);
        ASSERT_EQ(errorCode(outcome), code) << reply.body.constData();
        EXPECT_FALSE(isBareErrorDescription(outcome.error().description)) << outcome.error().description.toStdString();
        // None of the replies names a library, so "abc" can come only from the request's path.
        EXPECT_EQ(outcome.error().details.value("dbname"), "abc");
        EXPECT_FALSE(exchange(reply, "/corvix/users/show").error().details.contains("dbname"));
    }

    const QString deadServer = QString("http://127.0.0.1:%1").arg(reservePort());
    const auto unreachable = DXSendSynchronousRequest(DXGetURLRequest(deadServer + kSearchPath, "u", "p"));
    ASSERT_EQ(errorCode(unreachable), 31);
    EXPECT_EQ(unreachable.error().details.value("dbname"), "abc");
}

TEST(Requests, AServerThatCantBeReachedIsNamedInASentence)
{
    const support::SilentServer silent;
    const struct {
        QString url;
        int code;
        QString words;
    } cases[] = {
        {QString("http://127.0.0.1:%1").arg(reservePort()), 31,
         QString("The server 127.0.0.1:%1 doesn't answer. Check that TrovaneDesk runs there.")},
        {QString("http://127.0.0.1:%1").arg(silent.port()), http::TimedOut, "The server 127.0.0.1:%1 took too long"},
        {"http://127.0.0.1:99999", http::BadURL, "The address 127.0.0.1:99999 is not"},
    };
    for (const auto& [url, code, words] : cases) {
        http::Request request = DXGetURLRequest(url + kSearchPath, "u", "p");
        // The silent server costs the test this whole second, so the timeout is kept short.
        request.timeout = 1s;
        const auto outcome = DXSendSynchronousRequest(request);
        ASSERT_EQ(errorCode(outcome), code) << url.toStdString();
        const QString description = outcome.error().description;
        // The words with a place marker take the port from the URL. Port 99999 is above 65535, so
        // QUrl has no port to give and that case spells out its address.
        EXPECT_TRUE(description.startsWith(words.contains("%1") ? words.arg(QUrl(url).port()) : words))
            << description.toStdString();
        // What the transport said stays for the log, and out of the words.
        EXPECT_FALSE(outcome.error().details.value(kDXRequestErrorDetail).toString().isEmpty());
        for (const char* raw : {"Domain", "error 3", "Timeout was reached", "bad/illegal", "Couldn't"})
            EXPECT_FALSE(description.contains(raw)) << description.toStdString();
    }

    // Pollers that ask it again fill the log with no more lines.
    const http::Request again = DXGetURLRequest(cases[0].url + kSearchPath, "u", "p");
    // The loop above has already asked this port, so its first failure lies before the capture.
    // The three repeats must add no line.
    testing::internal::CaptureStderr();
    for (int poll = 0; poll < 3; ++poll)
        EXPECT_EQ(errorCode(DXSendSynchronousRequest(again)), 31);
    EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStderr()).count("Request to"), 0);

    // A server that sends no more than a domain and a code still gives the user words.
    const auto bare = exchange(plainResponse(ResponseEnvelope().addErrorDomain({}, ErrorCodeCannotConnect)));
    ASSERT_EQ(errorCode(bare), 31);
    EXPECT_EQ(bare.error().description, wordsForErrorCode(31));
    for (const int code : {31, 34, 39, 41, 99})
        EXPECT_FALSE(isBareErrorDescription(wordsForErrorCode(code))) << code;
}

TEST(Requests, RepliesAreDecodedWhateverTheirStatus)
{
    // This number is above 2 to the power of 53, where a double no longer holds every integer.
    // Decoded as a double it would end in 120 instead of 121.
    const QVariant date = 20190307140509121LL;
    ServerResponse reply = DXHTTPDataResponse(ResponseEnvelope().addResultItem(date).addCorvixError(ErrorCodeSuccess));
    reply.status = 404;
    const QVariantMap envelope = exchange(reply).valueOr({}).toMap();
    EXPECT_EQ(envelope.value("items").toList().value(0).toString(), "20190307140509121");
    EXPECT_EQ(envelope.value("version"), "1.71");
    EXPECT_EQ(exchange(reply, kSearchPath, ReplyMode::Raw).valueOr({}), reply.body);

    // A property list that isn't an envelope is decoded as well, and gains the library's name.
    const auto file = exchange(ServerResponse::withStatus(200, plist::serialize(QVariantMap{{"hash", "h"}})));
    EXPECT_EQ(file.valueOr({}), (QVariantMap{{"hash", "h"}, {"dbname", "abc"}}));
}

/// A page sent while it is written reaches the client whole, or as a failure: never as a shorter page.
TEST(Requests, AStreamedPageArrivesWholeOrFails)
{
    const auto pageOf = [](int pieces, bool breaksOff) {
        // The first call gives "[0", the next ones ",1" up to ",4999", call 5001 the closing
        // bracket, and the one after it an empty array, which ends the stream. When it breaks off,
        // the call after 2500 pieces returns an error instead.
        http::BodyStream items = [given = 0, pieces, breaksOff]() mutable -> Result<QByteArray> {
            if (given == pieces / 2 && breaksOff)
                return Error::posix(EIO, "on purpose");
            ++given;
            if (given > pieces + 1)
                return QByteArray();
            return given == 1 ? QByteArray("[0") : given <= pieces ? "," + QByteArray::number(given - 1) : "]";
        };
        ResponseEnvelope envelope;
        // The total of 99 differs from the 5000 items on purpose: it shows that the number is
        // passed on and not counted.
        envelope.addResultStream(items, 99, 0, 100).addCorvixError(ErrorCodeSuccess).set("tag", 7);
        return DXHTTPDataResponse(envelope);
    };
    const QVariantMap whole = exchange(pageOf(5'000, false)).valueOr({}).toMap();
    ASSERT_EQ(whole.value("items").toList().size(), 5'000);
    EXPECT_EQ(whole.value("items").toList().last(), 4'999);
    EXPECT_EQ(whole.value("total"), 99);
    EXPECT_EQ(whole.value("tag"), 7);
    EXPECT_EQ(whole.value("version"), "1.71");
    // By then the status and half the list are on their way, so the failure can't become an error
    // envelope. The client sees a lost connection.
    EXPECT_EQ(errorCode(exchange(pageOf(5'000, true))), http::ConnectionLost);
}

TEST(Requests, APartlyFailedBatchKeepsItsItems)
{
    // The empty map has to survive too, so that the results keep their positions in the batch.
    const QVariantList items{QVariantMap{{"_id", "a"}}, QVariantMap()};
    const auto outcome =
        exchange(DXHTTPDataResponse(ResponseEnvelope().addResultArray(items).addCorvixError(ErrorCodePartialSuccess)));
    ASSERT_EQ(errorCode(outcome), 17);
    EXPECT_EQ(outcome.error().description, stringForErrorCode(17));
    EXPECT_EQ(outcome.error().details.value("items"), items);
}

TEST(Envelope, BuildersFillInWhatIsMissing)
{
    EXPECT_EQ(ResponseEnvelope().addResultItem({}).addFailedArray({}).toMap(),
              (QVariantMap{{"items", QVariantList()}, {"total", 0}}));
    // With no list, the 57 passed as total is dropped.
    EXPECT_EQ(ResponseEnvelope().addResultArray(std::nullopt, 57, 2, 10).toMap().value("total"), 0);
    EXPECT_EQ(ResponseEnvelope().addErrorDomain({}, 0).toMap().value("message"), "OK");
    EXPECT_EQ(ResponseEnvelope().addErrorDomain({}, 5).toMap().value("message"),
              "(DXCorvixServiceErrorDomain error 5.)");

    // JSON has no NaN, so the body can't be written and an envelope with code 15 goes out in its
    // place.
    const QVariantMap unfit = bodyOf(DXHTTPDataResponse(ResponseEnvelope().addResultItem(QVariantMap{{"x", qQNaN()}})));
    EXPECT_EQ(unfit.value("error"), 15);
    EXPECT_FALSE(unfit.contains("version"));
}

TEST(Envelope, EveryCodeHasWords)
{
    for (int code = 0; code <= 46; ++code) {
        // These six codes have no words here and fall back to the bare description. A code that
        // gains words has to leave the list.
        const bool isBare = QList{31, 34, 39, 41, 42, 46}.contains(code);
        EXPECT_EQ(stringForErrorCode(code) == QString("(DXCorvixServiceErrorDomain error %1.)").arg(code), isBare)
            << code;
        EXPECT_FALSE(stringForErrorCode(code).startsWith("ErrorCode")) << code;
    }
}

/*
 * Checks how the catalog server treats a request before its resource does any work: which paths
 * are open without a login, how unreadable bodies are refused, where passwords come from, how one
 * device holds a user's session and how wrong passwords are slowed down. The HTTP tests build a
 * TestCatalog, send requests with a chosen Account and compare the status or code of the reply.
 * The sweep of idle sessions and the length of a login pause are tested on objects inside this
 * process instead, where Clock::advance can move the time.
 */
#include "CorvixWAS/access/LoginThrottle.h"
#include "CorvixWAS/users/DXSessionManager.h"
#include "platform/Clock.h"
#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Json.h"
#include "platform/Machine.h"
#include "platform/PropertyList.h"
#include "platform/credentials/CredentialStore.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/Vocabulary.h"
#include "tests/catalog/TestCatalog.h"
#include "tests/support/TestSupport.h"

#include <QTcpSocket>

#include <fcntl.h>
#include <unistd.h>

using namespace support;

namespace {

const Account kNobody;

// Pairs of rows show the order of the checks. An unknown path gives nobody 401 and the local
// account 19, so the login is settled before the path is looked up. A missing master file gives
// nobody 404, so that path gets as far as the file without a login.
TEST(FrontEnd, RoutesAndProtects)
{
    TestCatalog catalog;
    const TestLibrary library = catalog.addLibrary();
    const Account local = catalog.localAccount();
    const struct {
        QString path;
        Account account;
        int code;
        bool hasVersion = false;
    } cases[] = {
        {"ping", kNobody, 0},
        {"version", kNobody, 0},
        {"ping?a=1&a=2", kNobody, 0},
        {"", local, 405},
        {"nothing", local, 19},
        {"nothing", kNobody, 401},
        {"system/", kNobody, 401},
        {"libraries/unknown/assets/x", kNobody, 8, true},
        {"libraries/show", local, 8, true},
        {"users", {local.id, MD5String("wrong")}, 401},
        {"users", {local.id, local.digest.toLower() + "x"}, 401},
        {"users", {"stranger", local.digest}, 401},
        {"users", local, 0, true},
        {"users/" + local.id, local, 0, true},
        {"users/stranger", local, 404},
        {"users/reload", local, 0, true},
        {"login", local, 404},
        {library.path("nothing"), local, 404},
        // Words of the open paths must not open others.
        {"users/show/master", kNobody, 401},
        {"users?a=/b/master", kNobody, 401},
        {library.path("projects/master"), kNobody, 401},
        {library.path() + "%2Fprojects/master", kNobody, 401},
        {library.path("master/missing.mov"), kNobody, 404},
    };
    for (const auto& row : cases) {
        const QVariantMap reply = catalog.get(row.path, row.account);
        EXPECT_EQ(codeOf(reply), row.code) << qPrintable(row.path);
        EXPECT_EQ(reply.value("version").toString(), row.hasVersion ? "1.71" : "") << qPrintable(row.path);
    }

    EXPECT_EQ(codeOf(catalog.post(library.path("master/a.mov"), {}, kNobody)), 401);
    EXPECT_EQ(codeOf(catalog.post(library.path(), {})), 19);
    EXPECT_EQ(codeOf(catalog.post("users", {})), 404);
    EXPECT_EQ(catalog.get("ping?valueless").keys(), (QStringList{"domain", "message"}));
}

// Each of the 8 bodies goes to each of the 16 paths, 128 posts in all. Bodies with a readable list
// of items may lead to different codes, so for them the HTTP status alone is checked.
TEST(FrontEnd, SurvivesMalformedBodies)
{
    TestCatalog catalog;
    const TestLibrary library = catalog.addLibrary();
    // Kept for the last check: a service that crashed and was launched again could still answer
    // the later requests, but under another process ID.
    const int service = catalog.control().peerProcessID();
    // These range from no body through broken JSON and bytes that are not UTF-8 to sound JSON with
    // values of the wrong type. The 100,000 open brackets would exhaust the stack of a parser that
    // recurses without a limit on depth.
    const QByteArrayList bodies{"",
                                "{",
                                "[1]",
                                "\xff\xfe",
                                QByteArray(100'000, '['),
                                R"({"items": 5, "library": "x"})",
                                R"({"items": [null, 7, [], {"_id": {}, "id": [], "path": 1}], "library": [3, {}]})",
                                R"({"items": [{"name": "a\u0000b", "type": 1e300, "toindex": -1e300}], "query": 4})"};
    QStringList paths{"login", "libraries", "components/transcoder/job/update"};
    for (const char* resource : {"projects/create", "projects/update", "projects/move", "livefolders/scan",
                                 "files/exist", "assets", "assets/update", "assets/delete", "assets/search",
                                 "assets/upload", "assets/download", "annotations", "duplicate"})
        paths.append(library.path(resource));

    // Items that are no list make a request as malformed as a body that is no object.
    const QByteArrayList unreadable = bodies.mid(1, 5);
    // The call mid(1, 5) has picked the bodies from the lone brace up to the one whose items is 5.
    // The empty body is left out, and so are the last two, whose items are lists.
    for (const QString& path : paths) {
        for (const QByteArray& body : bodies) {
            http::Request request = catalog.request(path);
            request.method = "POST";
            request.body = body;
            const http::Response response = catalog.send(request);
            EXPECT_THAT(response.status, testing::AnyOf(200, 404)) << qPrintable(path);
            if (unreadable.contains(body)) {
                EXPECT_EQ(response.status, 200) << qPrintable(path + ": " + body.left(9));
                const auto envelope = json::parse(response.body);
                EXPECT_EQ(envelope ? codeOf(envelope->toMap()) : -1, 3) << qPrintable(path + ": " + body.left(9));
            }
        }
    }
    EXPECT_EQ(catalog.control().peerProcessID(), service);
}

TEST(FrontEnd, SaysWhatIsWrongWithARequestInAnEnvelope)
{
    TestCatalog catalog;
    const TestLibrary library = catalog.addLibrary();
    // Neighbouring rows mark the edges: a missing list of items is refused while an empty one is
    // fine, forcelogin takes the number 1 but not the word yes, and page and limit may be 0 but
    // not negative.
    const struct {
        QString path;
        QVariantMap body;
        int code;
    } cases[] = {
        {library.path("files/exist"), {{"items", "/etc"}}, 3},
        {library.path("files/exist"), {}, 3},
        {library.path("files/exist"), {{"items", QVariantList()}}, 0},
        {"login", {{"forcelogin", "yes"}}, 3},
        {"login", {{"forcelogin", 1}}, 0},
        {library.path("assets/search"), {{"page", -1}}, 3},
        {library.path("assets/search"), {{"limit", -5}}, 3},
        {library.path("assets/search"), {{"page", 0}, {"limit", 0}}, 0},
        {library.path("annotations/search"), {{"page", -2}, {"limit", 10}}, 3},
    };
    for (const auto& row : cases) {
        const QVariantMap reply = catalog.post(row.path, row.body);
        EXPECT_EQ(codeOf(reply), row.code) << qPrintable(row.path + " " + QString::fromUtf8(json::serialize(row.body)));
        EXPECT_EQ(reply.value("version"), "1.71") << qPrintable(row.path);
    }

    // HTTP/1.1 counts a request that tells no length as one without a body, which its resource then names.
    const Account local = catalog.localAccount();
    // A plain socket is used because an HTTP client would normally add the Content-Length that
    // this request has to lack.
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", catalog.port());
    socket.write("POST /corvix/login HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\nAuthorization: " +
                 http::BasicCredentials{local.id, local.digest}.toHeader().toUtf8() + "\r\n\r\n");
    QByteArray answer;
    EXPECT_TRUE(waitUntil([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState || answer.contains("\"version\"");
    }));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.left(40).toStdString();
    // The 4 skips the blank line after the headers. Without one, indexOf gives -1 and the text is
    // cut at 3, which leaves no JSON, so the code compared is -1.
    const auto envelope = json::parse(answer.mid(answer.indexOf("\r\n\r\n") + 4));
    EXPECT_EQ(envelope ? codeOf(envelope->toMap()) : -1, 3) << answer.toStdString();
}

TEST(Users, LocalAccountGoesToThoseWhoKnowTheSerialNumber)
{
    TestCatalog catalog;
    const QVariantMap reply = catalog.get("system?id=" + machine::serialNumber(), kNobody);
    EXPECT_EQ(reply["id"], kDXLocalUserID);
    EXPECT_EQ(reply["password"], catalog.localAccount().digest);
    for (const char* path : {"system", "system?id=", "system?id=OTHER"})
        EXPECT_EQ(codeOf(catalog.get(path, kNobody)), 3) << path;
}

TEST(Users, AreReadFromTheFileAndTheCredentialStore)
{
    TestCatalog catalog;
    const auto update = [&] { return errorCode(catalog.control().call(DXCorvixService::updateUsersWithCompletion)); };
    const auto write = [](const QVariant& users) {
        ASSERT_OK(plist::write(DXBookmarkUtil::preferenceFolder() + "/users.plist", QVariantMap{{"users", users}}));
    };
    const auto tryLogin = [&](const QString& id, const QString& digest) {
        return codeOf(catalog.get("libraries", Account{id, digest}));
    };
    EXPECT_EQ(update(), 25);

    ASSERT_OK(credentials::store(kDXUserCredentialService, "stored", "AA"));
    // Of the five entries the one without an id is dropped, and the later of the two with the same
    // id wins. That leaves three users, and the local account makes the four listed below.
    write(QVariantList{QVariantMap{{"id", "twice"}, {"password", "OLD"}}, QVariantMap{{"name", "No ID"}},
                       QVariantMap{{"id", "twice"}, {"password", "NEW"}}, QVariantMap{{"id", "stored"}},
                       QVariantMap{{"id", "lost"}}});
    EXPECT_EQ(update(), 0);
    EXPECT_EQ(tryLogin("twice", "NEW"), 0);
    EXPECT_EQ(tryLogin("twice", "OLD"), 401);
    EXPECT_EQ(tryLogin("stored", "AA"), 0);
    // A user with no password in either place must not be open to an empty one.
    EXPECT_EQ(tryLogin("lost", ""), 401);
    const QList<QVariantMap> listed = itemsOf(catalog.get("users"));
    ASSERT_EQ(listed.size(), 4);
    EXPECT_EQ(listed.first().keys(), QStringList{"id"});

    write("not a list");
    EXPECT_EQ(update(), 6);
    EXPECT_EQ(codeOf(catalog.get("users/reload")), 20);
}

TEST(Sessions, OneDeviceAtATime)
{
    TestCatalog catalog;
    const TestLibrary library = catalog.addLibrary();
    const Account first = catalog.addUser("ann", {library});
    Account second = first;
    second.deviceUUID = "SECOND";
    const auto work = [&](const Account& account) { return codeOf(catalog.get("users", account)); };
    const auto sessions = [&] {
        return catalog.control().call(DXCorvixService::getUserSessionsCompletion).valueOr({});
    };

    EXPECT_EQ(work(catalog.localAccount()), 0);
    // With neither a device nor a client type the request is refused. A client type alone is
    // enough, but leaves no session behind, as the empty list below shows.
    EXPECT_EQ(work({first.id, first.digest}), 40);
    EXPECT_EQ(work({first.id, first.digest, "", "Tablet"}), 0);
    EXPECT_EQ(codeOf(catalog.get("libraries", first)), 0);
    EXPECT_TRUE(sessions().isEmpty()) << "the list of libraries logs no device in";

    EXPECT_EQ(work(first), 0);
    EXPECT_EQ(work(second), 38);
    EXPECT_EQ(codeOf(catalog.get("login/check", second)), 38);
    EXPECT_EQ(codeOf(catalog.post("login", {{"forcelogin", false}}, second)), 38);
    EXPECT_EQ(codeOf(catalog.get(library.path(), second)), 0) << "a library's information needs no session";
    EXPECT_EQ(codeOf(catalog.get("logout", second)), 0);
    EXPECT_EQ(work(second), 38) << "a device logs out only itself";

    // A forced login replaces the session rather than adding one: now the first device is refused,
    // and the list still has a single entry.
    EXPECT_EQ(catalog.post("login", {{"forcelogin", true}}, second)["id"], "ann");
    EXPECT_EQ(work(second), 0);
    EXPECT_EQ(work(first), 38);
    ASSERT_EQ(sessions().size(), 1);
    const QVariantMap session = sessions().first().toMap();
    EXPECT_EQ(session["deviceuuid"], "SECOND");
    EXPECT_EQ(session["host"], "127.0.0.1");
    EXPECT_EQ(session["logindate"].toString().size(), 17);

    EXPECT_EQ(codeOf(catalog.get("logout", second)), 0);
    EXPECT_EQ(work(first), 0);
}

TEST(Sessions, IdleOnesAreSweptAndBusyOnesStay)
{
    auto& manager = server::DXSessionManager::sharedInstance();
    const auto request = [&](const QString& user) {
        EXPECT_OK(manager.login({.userID = user, .deviceUUID = "D"}, server::DXSessionManager::Force::No));
    };
    manager.startSessionValidation();
    for (const char* user : {"idle", "also idle", "busy"})
        request(user);

    // After 1500 seconds the three sessions are still there, and busy logs in again. After 600
    // more the other two have been idle for 2100 seconds and are swept, while busy has been idle
    // for 600.
    Clock::advance(1500s);
    EXPECT_EQ(manager.userSessions().size(), 3);
    request("busy");
    Clock::advance(600s);
    ASSERT_EQ(manager.userSessions().size(), 1);
    EXPECT_EQ(manager.userSessions().first().toMap().keys(), (QStringList{"deviceuuid", "logindate", "userid"}));
}

/// Sends this process's standard error, and so the log of the programs it starts from now on, to a file while it lives.
class LogToFile {
public:
    // Standard error is replaced under its own descriptor number, which is what programs started
    // later inherit. The old one is kept as a duplicate so that it can be put back.
    explicit LogToFile(const QString& path) : m_saved(::dup(STDERR_FILENO))
    {
        const auto file = FileDescriptor::open(path, O_WRONLY | O_CREAT | O_TRUNC);
        EXPECT_OK(file);
        if (file)
            ::dup2(file->get(), STDERR_FILENO);
    }
    // Only this process gets its old standard error back; programs started in the meantime go on
    // writing to the file.
    ~LogToFile()
    {
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    Q_DISABLE_COPY_MOVE(LogToFile)

private:
    int m_saved;
};

TEST(Logins, WrongPasswordsPauseTheTriesOfOneUserFromOneAddress)
{
    const QString log = scratchPath("catalog.log");
    // Has to come before the catalog, whose programs take over standard error when they start. The
    // optional lets the redirection end before the log is read, and builds the object in place
    // because it can be neither copied nor moved.
    std::optional<LogToFile> logging(std::in_place, log);
    TestCatalog catalog;
    const TestLibrary library = catalog.addLibrary();
    const Account ann = catalog.addUser("ann", {library});
    const Account bob = catalog.addUser("bob", {library});
    const Account guess{ann.id, MD5String("guess"), ann.deviceUUID, ann.clientType};
    const Account bobGuess{bob.id, MD5String("guess"), bob.deviceUUID, bob.clientType};

    // The catalog service and the upload server each keep their own count.
    for (const int portOffset : {0, 1}) {
        const QString address = catalog.url(library.path(), portOffset);
        const auto send = [&](const Account& account, const QString& url) {
            return TestCatalog::send(catalog.request(url, account));
        };
        const auto status = [&](const Account& account, const QString& url) { return send(account, url).status; };
        SCOPED_TRACE(portOffset);
        for (int i = 0; i < server::LoginThrottle::kFreeTries; ++i)
            ASSERT_EQ(status(guess, address), 401);
        const http::Response paused = send(guess, address);
        EXPECT_EQ(paused.status, 429);
        EXPECT_THAT(paused.headers.value("Retry-After").toInt(), testing::AllOf(testing::Gt(0), testing::Le(60)));
        EXPECT_EQ(status(ann, address), 429) << "a pause looks at no password, the right one neither";
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ(status(guess, address), 429);

        EXPECT_EQ(status(bob, address), 200) << "others from the same address go on";
        EXPECT_EQ(status(bobGuess, address), 401);
        EXPECT_EQ(status(catalog.localAccount(), address), 200);
        QString elsewhere = address;
        elsewhere.replace("127.0.0.1", "[::1]");
        EXPECT_EQ(status(ann, elsewhere), 200) << "the user is not locked out from everywhere";
    }
    logging.reset();

    const QString written = QString::fromUtf8(contentOf(log));
    // Each server refused 22 requests from this address during the pause, one for Retry-After, one
    // with the right password and 20 in the loop, yet it logs the matter once.
    EXPECT_EQ(written.count("Too many wrong passwords for ann from 127.0.0.1"), 2) << "once for each server";
    EXPECT_FALSE(written.contains("bob from"));
}

TEST(Logins, APauseEndsAndEachWrongPasswordAfterItBeginsAnother)
{
    server::UserTable users("LOCAL");
    users.addUsers({{"users", QVariantList{QVariantMap{{"id", "ann"}, {"password", "RIGHT"}}}}});
    server::LoginThrottle throttle;
    const auto tryLogin = [&](const QString& password) {
        http::ServerRequest request{.peerAddress = "192.0.2.7"};
        request.headers.set("Authorization", http::BasicCredentials{"ann", password}.toHeader());
        const auto outcome = throttle.authenticate(users, request);
        return std::holds_alternative<server::DXUser>(outcome) ? 200 : std::get<http::ServerResponse>(outcome).status;
    };
    // Passes only from a count of zero, since a wrong password left over from before would bring
    // the 429 a try too early. It leaves a pause under way.
    const auto guessFreely = [&] {
        for (int i = 0; i < server::LoginThrottle::kFreeTries; ++i)
            EXPECT_EQ(tryLogin("WRONG"), 401);
        EXPECT_EQ(tryLogin("WRONG"), 429);
    };

    guessFreely();
    // The pause lasts 60 seconds: 59 are not enough, and one more is. The refused try in between
    // does not prolong it.
    Clock::advance(59s);
    EXPECT_EQ(tryLogin("RIGHT"), 429);
    Clock::advance(1s);
    EXPECT_EQ(tryLogin("RIGHT"), 200);
    guessFreely(); // the right password wiped the count

    // Waiting out the pause does not clear the count, so a single wrong password begins another
    // one at once, with the full 60 seconds left.
    Clock::advance(60s);
    EXPECT_EQ(tryLogin("WRONG"), 401);
    EXPECT_EQ(tryLogin("RIGHT"), 429) << "one try for each pause";
    EXPECT_EQ(throttle.pauseLeft("192.0.2.7", "ann"), std::chrono::seconds(60));
    EXPECT_FALSE(throttle.pauseLeft("192.0.2.8", "ann"));

    // Beyond kMemory the count itself is forgotten, and the full number of free tries is back.
    Clock::advance(server::LoginThrottle::kMemory + 1s);
    guessFreely(); // a quiet pair starts afresh
}

} // namespace

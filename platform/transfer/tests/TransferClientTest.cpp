/*
 * Runs the transfer client against a test server whose files lie in a local folder, so that what a
 * call did remotely can be checked on disk. All but the host key test repeat their steps for FTP,
 * SFTP and WebDAV, since callers expect the same results from each. Where a call should get past
 * the SFTP key check, the host key is trusted before the first call.
 */
#include "platform/Files.h"
#include "platform/transfer/KnownHosts.h"
#include "tests/support/TestSupport.h"
#include "tests/transfer/TestTransferServer.h"

using namespace support;
using namespace transfer;

TEST(TransferClient, ListsUploadsAndRemovesOnEveryProtocol)
{
    const QString clip = makeFile("clip.mov");
    for (const char* protocol : {"ftp", "sftp", "http"}) {
        SCOPED_TRACE(protocol);
        const TestTransferServer server(protocol);
        server.trustHostKey();
        // The space and the non-ASCII letter must survive the way into a remote address and back
        // out of a listing.
        ASSERT_OK(files::makeFolder(server.folder() + "/in box/Day 1 ü"));
        const TransferClient client(server.account());

        // Percent signs, quotes, spaces and number signs mean something in URLs or quoted
        // commands, so a path passed on unescaped would fail or reach another name.
        ASSERT_OK(client.upload(clip, "/in box/50% \"a\" #1.mov", {}));
        EXPECT_EQ(contentOf(server.folder() + "/in box/50% \"a\" #1.mov"), "content");
        // The uploaded file lies in this folder too, so the single name also shows that files are
        // left out.
        EXPECT_EQ(client.listFolders("/in box").valueOr({}), QStringList{"Day 1 ü"});
        EXPECT_OK(client.remove("/in box/50% \"a\" #1.mov"));
        EXPECT_EQ(files::list(server.folder() + "/in box")->size(), 1);
        EXPECT_FALSE(client.upload(clip, "/missing/a.mov", {}));

        // Only the password differs and the host key is already trusted, so the refusal can come
        // only from the login.
        Account wrong = server.account();
        wrong.password = "wrong";
        EXPECT_EQ(errorCode(TransferClient(wrong).listFolders("/")), LoginRefused);
    }
}

TEST(TransferClient, RefusesAHostWhoseKeyIsUnknownOrHasChanged)
{
    const TestTransferServer server("sftp");
    const TransferClient client(server.account());
    // The key was not trusted here, so the first call fails and its error carries the key that the
    // server showed.
    HostKey key = *HostKey::fromError(client.listFolders("/").error());
    // ssh-keygen reads the server's own public key file, which checks the fingerprint
    // independently of the client's code.
    EXPECT_TRUE(run("ssh-keygen", {"-l", "-f", server.folder() + ".key.pub"}).contains(key.fingerprint().toUtf8()));

    // Storing an altered key for the same host turns the next failure from an unknown key into a
    // changed one.
    key.key += "another";
    ASSERT_OK(knownHosts::add(key));
    EXPECT_EQ(errorCode(client.upload(makeFile("a.mov"), "/a.mov", {})), ChangedHostKey);
    EXPECT_TRUE(files::list(server.folder())->isEmpty());
}

TEST(TransferClient, AServerThatIsDownIsNamedInASentence)
{
    const int port = reservePort();
    for (const char* protocol : {"ftp", "sftp", "http"}) {
        const auto listed = TransferClient({protocol, "127.0.0.1", port, "me", "secret"}).listFolders("/");
        ASSERT_EQ(errorCode(listed), TransferFailed) << protocol;
        EXPECT_EQ(listed.error().description,
                  "The server 127.0.0.1 doesn't answer. Check its address and port, and that it is running.");
        EXPECT_FALSE(listed.error().details.value("detail").toString().isEmpty()) << "libcurl's words, for the log";
    }
}

TEST(TransferClient, RenamesLooksForAndComparesRemoteFiles)
{
    const QString clip = makeFile("clip.mov", "content");
    for (const char* protocol : {"ftp", "sftp", "http"}) {
        SCOPED_TRACE(protocol);
        const TestTransferServer server(protocol);
        server.trustHostKey();
        const TransferClient client(server.account());
        const QString theirs = server.folder() + "/clip.mov";
        ASSERT_OK(files::write(theirs, "theirs"));

        // Each fallback is the opposite of the expected answer, so a failed call can't pass for a
        // right one.
        EXPECT_EQ(client.exists("/clip.mov").valueOr(false), true);
        EXPECT_EQ(client.exists("/gone.mov").valueOr(true), false);
        ASSERT_OK(client.upload(clip, "/.partial.mov", {}));
        ASSERT_OK(client.rename("/.partial.mov", "/new \"1\".mov"));
        EXPECT_EQ(contentOf(server.folder() + "/new \"1\".mov"), "content");
        EXPECT_FALSE(files::exists(server.folder() + "/.partial.mov"));
        if (QString(protocol) == "http") {
            // The rename above took the partial file away, so it is uploaded again.
            ASSERT_OK(client.upload(clip, "/.partial.mov", {}));
            const Result<> refused = client.rename("/.partial.mov", "/clip.mov");
            EXPECT_TRUE(!refused && refused.error().is(kPosixErrorDomain, EEXIST));
            EXPECT_EQ(contentOf(theirs), "theirs");
        }

        // Against "content", these are an equal file, a last byte that differs at equal length,
        // one byte too few, one too many, and an empty file.
        for (const auto& [remote, same] : std::initializer_list<std::pair<QByteArray, bool>>{
                 {"content", true}, {"contenu", false}, {"conten", false}, {"content!", false}, {"", false}}) {
            ASSERT_OK(files::write(theirs, remote));
            EXPECT_EQ(client.holdsSameBytes(clip, "/clip.mov").valueOr(!same), same) << remote.constData();
        }
        // This tests the Result and not a bool inside it: a missing remote file is an error, not a
        // difference.
        EXPECT_FALSE(client.holdsSameBytes(clip, "/gone.mov"));
    }
}

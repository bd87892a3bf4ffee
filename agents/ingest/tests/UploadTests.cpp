/*
 * Drives the running upload server over HTTP, as a client would, and checks each answer's status
 * together with what then lies in the library's media folders. The fixture owns a catalog with one
 * library; its helpers build the address, post a small form and list the folder where the file
 * should land. One helper writes to a raw socket instead, so that a test can stop in mid-body and
 * then cut the line or kill the service.
 */
#include "platform/Files.h"
#include "platform/Json.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "tests/catalog/TestCatalog.h"
#include "tests/support/TestSupport.h"

#include <QTcpSocket>

#include <csignal>

using namespace support;

namespace {

class Uploads : public testing::Test {
protected:
    QString address(const QString& tail) const { return catalog.url(library.path("assets/" + tail), 1); }

    // Posts the content as a file named `name` for the folders a/b/c/d and gives the HTTP status.
    // With no account given the upload has an administrator's rights; an empty Account() is
    // something else and is answered with 401.
    int upload(const QString& kind, const QString& name, const QByteArray& content = "content",
               const std::optional<Account>& account = {}) const
    {
        return catalog.upload(address(kind + "/a/b/c/d"), makeFile("source", content), name, account);
    }

    // Takes the folder's name on disk, such as "Master", where upload() takes the word in the
    // address, such as "upload".
    QString folder(const QString& kind) const { return library.packageFolder + "/Media/" + kind + "/a/b/c/d"; }
    // A folder that was never made reads as an empty list. Hidden names are listed too, which lets
    // the tests see a file that is still being received.
    QStringList stored(const QString& kind) const { return files::list(folder(kind)).valueOr({}); }

    /// Sends the first 2 MB of a 9 MB upload of "clip.mov" and leaves the rest untold.
    void beginUploadOfClip(QTcpSocket& socket) const
    {
        const Account account = catalog.localAccount();
        // The upload server answers on the port after the catalog's.
        socket.connectToHost("127.0.0.1", catalog.port() + 1);
        // The header promises 9,000,000 bytes and no closing boundary follows the 2,000,000 sent,
        // so the server goes on waiting. The socket buffers all this and sends it as the event
        // loop runs; callers must wait until the file shows on disk.
        socket.write("POST " + QUrl(address("upload/a/b/c/d")).path().toUtf8() + " HTTP/1.1\r\nHost: localhost\r\n" +
                     "Authorization: " + http::BasicCredentials{account.id, account.digest}.toHeader().toUtf8() +
                     "\r\n" + "Content-Type: multipart/form-data; boundary=edge\r\nContent-Length: 9000000\r\n\r\n" +
                     "--edge\r\nContent-Disposition: form-data; name=\"file\"; filename=\"clip.mov\"\r\n\r\n" +
                     QByteArray(2'000'000, 'x'));
    }

    // Declared before the library, which is made from it.
    TestCatalog catalog;
    const TestLibrary library = catalog.addLibrary();
};

TEST_F(Uploads, MastersAreKeptAndOtherFilesReplaced)
{
    // Each of the 200,000 pieces starts as a boundary line would, with a line break and two
    // dashes, and ends in a zero byte and 0xff. The length of 23 is given because the zero byte
    // would otherwise end the text early. In all that is 4,600,000 bytes.
    const QByteArray large = QByteArray("\r\n--almost a boundary\0\xff", 23).repeated(200'000);
    const QMap<QString, QString> kinds{
        {"upload", "Master"}, {"thumbnail", "Thumbnail"}, {"preview", "Preview"}, {"catalog", "Catalog"}};
    for (const auto& [kind, name] : kinds.asKeyValueRange()) {
        EXPECT_EQ(upload(kind, "café 1.mov", large), 200);
        // Other content under a name that is taken: 409 for a master, which keeps its first bytes,
        // and 200 for the other three kinds, which then hold "second".
        EXPECT_EQ(upload(kind, "café 1.mov", "second"), kind == "upload" ? 409 : 200) << kind.toStdString();
        EXPECT_EQ(stored(name), QStringList{"café 1.mov"});
        EXPECT_TRUE(contentOf(folder(name) + "/café 1.mov") == (kind == "upload" ? large : "second"));
    }
    // A master sent again, as after a lost reply, is delivered; one that differs only at its end is not.
    EXPECT_EQ(upload("upload", "café 1.mov", large), 200);
    // Same length, with only the last byte changed, so a comparison of sizes would wrongly take it
    // as delivered. The next one has the same beginning and one byte more.
    EXPECT_EQ(upload("upload", "café 1.mov", large.chopped(1) + "!"), 409);
    EXPECT_EQ(upload("upload", "café 1.mov", large + "x"), 409);
    EXPECT_TRUE(contentOf(folder("Master") + "/café 1.mov") == large);
    // The refused uploads left no temporary file beside the master.
    EXPECT_EQ(stored("Master"), QStringList{"café 1.mov"});

    EXPECT_EQ(upload("upload", "empty.txt", ""), 200);
    // Quotes, a semicolon and a per cent sign have to survive the form's header, and the literal
    // "%22" must not come back as a quote.
    EXPECT_EQ(upload("upload", "say \"yes\"; 100% %22.mov"), 200);
    EXPECT_EQ(stored("Master"), (QStringList{"café 1.mov", "empty.txt", "say \"yes\"; 100% %22.mov"}));
}

TEST_F(Uploads, NothingLandsOutsideTheTargetFolder)
{
    const QString source = makeFile("clip.mov");
    // Three folders, five folders, a climb by encoded slashes and an unknown kind. None of them
    // parses as a target, and a POST without a target is answered with 405. The third fails
    // however it is read: as two names by their count, as four because ".." is no plain name.
    for (const char* tail : {"upload/a/b/c", "upload/a/b/c/d/e", "upload/a/..%2F..%2Fd", "other/a/b/c/d"})
        EXPECT_EQ(catalog.upload(address(tail), source), 405) << tail;
    EXPECT_EQ(catalog.upload(catalog.url("libraries/unknown/assets/upload/a/b/c/d", 1), source), 404);
    // The target is valid here, but the body is no multipart form.
    EXPECT_EQ(codeOf(catalog.post(address("upload/a/b/c/d"), {})), 400);
    EXPECT_EQ(upload("upload", ".."), 400);

    // Of a file name with folders in it only the last part is used.
    EXPECT_EQ(upload("upload", "../../escape.mov"), 200);
    EXPECT_EQ(stored("Master"), QStringList{"escape.mov"});

    const QString outside = makeFolder("outside");
    // "link" is a plain name, so the address passes and the refusal has to come when the folder is
    // opened for storing.
    ASSERT_OK(files::makeLink(library.file("Media/Master/link"), outside));
    EXPECT_EQ(catalog.upload(address("upload/link/b/c/d"), source), 400);
    EXPECT_EQ(files::list(outside).valueOr({}), QStringList());

    // A file stands where the first of the four folders belongs, so the folders can't be made.
    ASSERT_OK(files::write(library.file("Media/Preview/a"), "in the way"));
    EXPECT_EQ(upload("preview", "clip.mp4"), 500);
    http::Request blocked = catalog.request(address("preview/a/b/c/d"));
    blocked.method = "POST";
    blocked.body = QList<http::FormField>{{.name = "file", .data = "x", .fileName = "clip.mp4"}};
    EXPECT_EQ(codeOf(json::parse(catalog.send(blocked).body).valueOr({}).toMap()), 21);
}

TEST_F(Uploads, AFullDiskIsToldInAnEnvelope)
{
    const auto run = [](const QString& program, const QStringList& arguments) {
        const auto outcome = Process::run({.program = program, .arguments = arguments});
        return outcome ? outcome->exitStatus : -1;
    };
    // The small file system is mounted on the first of the four folders, so everything posted to
    // a/b/c/d has to fit into 64 KB.
    const QString disk = library.packageFolder + "/Media/Master/a";
    ASSERT_OK(files::makeFolder(disk));
    if (run("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", disk}) != 0)
        GTEST_SKIP() << "Mounting a small file system is not permitted here, so a full disk can't be tried.";
    // Runs however the test is left. A lazy unmount detaches the folder even if something in it is
    // still open.
    const auto unmount = qScopeGuard([&] { EXPECT_EQ(run("umount", {"--lazy", disk}), 0); });

    http::Request request = catalog.request(address("upload/a/b/c/d"));
    request.method = "POST";
    request.body = QList<http::FormField>{
        {.name = "file", .filePath = makeFile("large.mov", QByteArray(1'000'000, 'x')), .fileName = "large.mov"}};
    const http::Response response = catalog.send(request);
    EXPECT_EQ(response.status, 500);
    const QVariantMap envelope = json::parse(response.body).valueOr({}).toMap();
    EXPECT_EQ(codeOf(envelope), 21) << response.body.toStdString();
    EXPECT_THAT(envelope["message"].toString().toStdString(), testing::HasSubstr("disk is full"));
    EXPECT_EQ(files::list(folder("Master")).valueOr({}), QStringList()) << "nothing half-written stays";

    // Fits only because the failed upload gave its room back.
    EXPECT_EQ(upload("upload", "small.mov", "fits"), 200);
}

TEST_F(Uploads, NeedRightsOnTheLibrary)
{
    const Account member = catalog.addUser("ann", {library});
    EXPECT_EQ(upload("upload", "a", "a", Account()), 401);
    EXPECT_EQ(upload("upload", "a", "a", Account{member.id, "wrong"}), 401);
    EXPECT_EQ(upload("upload", "a", "a", catalog.addUser("bob", {})), 403);
    // A library that is not shared is out of reach even for its members.
    catalog.changeLibrary(library, {{"shared", false}});
    EXPECT_EQ(upload("upload", "a", "a", member), 403);
    catalog.changeLibrary(library, {{"shared", true}, {"uploadable", false}});
    EXPECT_EQ(upload("upload", "a", "a", member), 403);
    // Pictures pass by the right to edit, which the member still has while uploading is off.
    EXPECT_EQ(upload("thumbnail", "a", "a", member), 200) << "a new thumbnail is an edit";
    EXPECT_EQ(stored("Master"), QStringList());

    catalog.changeLibrary(library, {{"uploadable", true}});
    EXPECT_EQ(upload("upload", "a", "a", member), 200);

    // Without the right to edit, an uploader brings the pictures of the masters that they sent, and replaces nobody's.
    catalog.changeLibrary(library, {{"editable", false}});
    EXPECT_EQ(upload("upload", "mine.jpg", "mine", member), 200);
    EXPECT_EQ(upload("upload", "theirs.jpg", "theirs"), 200);
    for (const QString kind : {"thumbnail", "preview"}) {
        for (const QString& name : {QString("mine.jpg.jpg"), QString("mine.jpg")}) {
            // Once the administrator's picture is there, the member's attempt would replace it,
            // and that is refused even though the master is the member's own.
            EXPECT_EQ(upload(kind, name, "theirs"), 200) << "an administrator adds to any";
            EXPECT_EQ(upload(kind, name, "replaced", member), 403);
        }
        // The name is still free, but its master was sent by somebody else.
        EXPECT_EQ(upload(kind, "theirs.jpg.jpg", "planted", member), 403);
    }
    EXPECT_EQ(upload("preview", "mine.jpg.mp4", "mine", member), 200);
    EXPECT_EQ(upload("upload", "clip.mov", "clip", member), 200);
    EXPECT_EQ(upload("thumbnail", "clip.mov.jpg", "clip", member), 200);
    EXPECT_EQ(upload("thumbnail", "mine.jpg.jpg", "replaced"), 200) << "an administrator replaces any";
    EXPECT_EQ(upload("catalog", "mine.jpg", "mine", member), 403) << "no name tells whose a catalog is";
    EXPECT_EQ(stored("Preview"), (QStringList{"mine.jpg", "mine.jpg.jpg", "mine.jpg.mp4"}));
    EXPECT_EQ(contentOf(folder("Preview") + "/mine.jpg.mp4"), "mine");
}

TEST_F(Uploads, OneThatIsCutOffLeavesNoMaster)
{
    QTcpSocket socket;
    beginUploadOfClip(socket);
    // Something lies in the folder now, though not under the final name.
    ASSERT_TRUE(waitUntil([&] { return !stored("Master").isEmpty(); }));
    EXPECT_FALSE(stored("Master").contains("clip.mov"));

    socket.abort();
    EXPECT_TRUE(waitUntil([&] { return stored("Master").isEmpty(); }));
    EXPECT_EQ(upload("upload", "clip.mov", "whole"), 200);
    EXPECT_EQ(contentOf(folder("Master") + "/clip.mov"), "whole");
}

TEST_F(Uploads, WhatAKilledServerWasReceivingIsSweptWhenItComesBack)
{
    QTcpSocket socket;
    beginUploadOfClip(socket);
    ASSERT_TRUE(waitUntil([&] { return !stored("Master").isEmpty(); }));
    // Others build files under hidden names in the package too, and keep theirs.
    const QString ofAnother = folder("Master") + "/.partial-0123456789ab";
    const QString thumbnail = folder("Thumbnail") + "/.partial-1A2B3C4D-5E6F.jpg";
    ASSERT_OK(files::write(ofAnother, "an import in hand"));
    ASSERT_OK(files::makeFolder(folder("Thumbnail")));
    ASSERT_OK(files::write(thumbnail, "a thumbnail in hand"));
    // Uploads were once built under that same kind of name: one that nobody has touched for an hour, nor holds
    // open, is a dead one's.
    const QString earlier = folder("Master") + "/.partial-0A1B2C3D-4E5F.mov";
    const QString earlierInHand = folder("Master") + "/.partial-9F8E7D6C-5B4A";
    ASSERT_OK(files::write(earlier, "cut off"));
    ASSERT_OK(files::write(earlierInHand, "still written"));
    QFile held(earlierInHand);
    ASSERT_TRUE(held.open(QIODevice::Append));
    // All three are set back by an hour. The first is then spared for its name alone, the second
    // has nothing to save it, and the third is saved by `held`, which stays open to the end of the
    // test.
    for (const QString& path : {ofAnother, earlier, earlierInHand}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append) &&
                    file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }

    const int killed = catalog.serviceProcessID("CorvixIngestService");
    ::kill(killed, SIGKILL);
    // An answer alone would not do, as it could come from the old process; that one has to be gone
    // as well.
    ASSERT_TRUE(waitUntil([&] { return !processes::isRunning(killed) && http::send(catalog.request(address(""))); }));
    // Both of the earlier name are judged in the same look at the folder.
    const QStringList kept{".partial-0123456789ab", ".partial-9F8E7D6C-5B4A"};
    // The sweep runs in the background after the start, so the first answer may come before it is
    // done. The half-received clip has to vanish along with the dead file of the earlier kind.
    EXPECT_TRUE(waitUntil([&] { return stored("Master") == kept; })) << qPrintable(stored("Master").join(", "));
    EXPECT_TRUE(files::exists(thumbnail));
    EXPECT_EQ(upload("upload", "clip.mov", "whole"), 200);
    EXPECT_EQ(contentOf(folder("Master") + "/clip.mov"), "whole");
}

TEST_F(Uploads, TheServerComesBackOnItsPortWhenKilled)
{
    // SIGKILL leaves the process no chance to close its socket or say goodbye, yet the same
    // address must answer again.
    const int killed = catalog.serviceProcessID("CorvixIngestService");
    ::kill(killed, SIGKILL);
    ASSERT_TRUE(waitUntil([&] { return !processes::isRunning(killed) && http::send(catalog.request(address(""))); }));
    EXPECT_EQ(upload("upload", "clip.mov"), 200);
}

} // namespace

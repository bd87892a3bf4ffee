/*
 * Brings media into a library and checks what becomes of it: a file is sent or put in place, a
 * record names it, and completing the record reads the media and fills in the rest. The tests then
 * compare the stored record, the files made beside the master and the bytes behind the addresses
 * that the server hands out. Thumbnails, previews and jobs may come later than the reply, so they
 * are waited for with `appears` or `waitUntil`.
 */
#include "CorvixWAS/assets/tests/AssetTest.h"
#include "platform/PropertyList.h"
#include "tests/media/TestMedia.h"

#include <QImage>

using Uploads = AssetTest;

TEST_F(Uploads, AClipBecomesAVideoAssetThatCanBeFetched)
{
    // The space in the name has to survive the URLs below, and the upper-case extension has to
    // come back unchanged as `fileext`.
    const QString clip = testmedia::makeClip("a clip.MOV", {.size = {1920, 1080}, .frames = 5});
    const Map folder = catalog.get(library.path("assets/upload"));
    // Asking again gives another folder, and the one handed out first can still be used for the
    // upload.
    EXPECT_NE(catalog.get(library.path("assets/upload"))["path"], folder["path"]);
    ASSERT_EQ(catalog.upload(folder["url"].toString(), clip), 200);
    const QString subPath = folder["path"].toString();
    const QString master = folder["mediapath"].toString() + "/a clip.MOV";
    // The client creates the record with an import status of 1, and completing it turns this into
    // 0.
    const QString id = complete(create("a clip.MOV", {{"masterpath", master}, {"importstatus", 1}}));

    const Map document = stored(id);
    EXPECT_EQ(document["type"], 0);
    EXPECT_EQ(document["importstatus"], 0);
    EXPECT_EQ(document["fileext"], "MOV");
    EXPECT_EQ(document["filesize"].toLongLong(), files::totalSize(clip));
    EXPECT_FALSE(document["mediainfo"].toMap().isEmpty());
    // The suffix is added to the whole file name, so `a clip.MOV` and an `a clip.mxf` in the same
    // folder would not share a preview.
    EXPECT_EQ(document["previewpath"].toString(), QString("/Media/Preview/" + subPath + "/a clip.MOV.mp4"));
    EXPECT_TRUE(files::isFolder(library.file("/Media/Catalog/" + subPath + '/' + id)));
    ASSERT_TRUE(appears(fileOf(id, "thumbnailpath")));
    EXPECT_EQ(QImage(fileOf(id, "thumbnailpath")).height(), 300);

    const QString address = itemsOf(post("assets/download", {document})).value(0)["url"].toString();
    // The address from the reply has no scheme and a plain space, so both are put right before it
    // is requested. The second address is built here and is encoded already.
    for (const QString& url : {QString("http://" + QString(address).replace(" ", "%20")),
                               library.path("master/" + subPath + "/a%20clip.MOV")}) {
        http::Request request = catalog.request(url);
        // Both ends of an HTTP range count, so 10-19 asks for ten bytes, the same ones as `mid(10,
        // 10)`.
        request.headers.set("Range", "bytes=10-19");
        const http::Response part = catalog.send(request);
        EXPECT_EQ(part.status, 206);
        EXPECT_EQ(part.body, support::contentOf(clip).mid(10, 10));
    }

    // The record names a preview that nobody has made yet. Its URL stays empty until a file is
    // there.
    EXPECT_EQ(itemsOf(post("assets/preview", {document})).value(0)["url"], "");
    putFile(document["previewpath"].toString());
    EXPECT_TRUE(itemsOf(post("assets/preview", {document}))
                    .value(0)["url"]
                    .toString()
                    .endsWith("/assets/copy" + document["previewpath"].toString()));
    EXPECT_EQ(post("assets/thumbnail/upload", {document})["url"].toString(),
              catalog.url(library.path("assets/thumbnail/" + subPath), 1));
}

TEST_F(Uploads, ASoundNamesAThumbnailOnlyWhenItHasCoverArt)
{
    testmedia::makeSound(library.file(masterPath("plain.wav")));
    testmedia::makeSound(library.file(masterPath("cover.mp3")), {.artwork = {300, 300}});
    const QString plain = importCopy("plain.wav");
    const QString cover = importCopy("cover.mp3");
    EXPECT_TRUE(appears(fileOf(cover, "thumbnailpath")));
    // The name may be cleared only after the reply, once no cover art has been found, so a single
    // look could come too early.
    EXPECT_TRUE(support::waitUntil([&] { return stored(plain)["thumbnailpath"] == ""; }));
}

TEST_F(Uploads, MediaThatCantBeReadIsKeptAndMarked)
{
    const QString garbage = importCopy("garbage.mov");
    const QString notes = importCopy("notes.txt");
    // A name that promises a movie is marked when its content can't be read. The text file below
    // isn't expected to hold media, so it carries no mark.
    EXPECT_EQ(stored(garbage)["mediaunreadable"], true);
    EXPECT_TRUE(files::exists(fileOf(garbage, "masterpath")));
    EXPECT_FALSE(stored(notes).contains("mediaunreadable"));

    // Nor does media cut short name a picture, which the decoders would make whole with grey, or get a preview job,
    // which would fail: not even where the client named them, as a client of a network library does. A whole clip
    // gets both.
    ASSERT_OK(plist::write(DXBookmarkUtil::preferencePlist(), Map{{"want_make_lowres", 1}}));
    const QString clip = testmedia::makeClip(library.file(masterPath("whole.mov")));
    const QList<std::pair<QString, QString>> wholes{{"cut.jpg", testmedia::makeStill("whole.jpg", {800, 600})},
                                                    {"cut.mov", clip},
                                                    {"cut.m4a", testmedia::makeSound("whole.m4a")}};
    QStringList cut;
    for (const auto& [name, whole] : wholes) {
        // The first 300 bytes keep the start of a real file but not its whole content, unlike the
        // garbage above.
        ASSERT_OK(files::write(library.file(masterPath(name)), support::contentOf(whole).left(300)));
        const QString folder = "/2024/03/05/140709/" + name;
        cut << complete(create(name, {{"thumbnailpath", "/Media/Thumbnail" + folder + ".jpg"},
                                      {"previewpath", "/Media/Preview" + folder + ".mp4"},
                                      {"project", "P"}}));
    }
    // The whole clip is completed last, and its job and picture are waited for. That gives any
    // work on the cut files time to show before their absence is checked.
    const QString readable = complete(create("whole.mov", {{"project", "P"}}));
    EXPECT_FALSE(stored(readable)["previewpath"].toString().isEmpty());
    EXPECT_TRUE(support::waitUntil([&] { return jobsOf(readable).size() == 1; }));
    EXPECT_TRUE(appears(fileOf(readable, "thumbnailpath")));
    for (const QString& id : cut) {
        const Map record = stored(id);
        EXPECT_EQ(record["mediaunreadable"], true) << qPrintable(record["name"].toString());
        EXPECT_EQ(record["thumbnailpath"], "") << qPrintable(record["name"].toString());
        EXPECT_EQ(record["previewpath"], "") << qPrintable(record["name"].toString());
        EXPECT_EQ(jobsOf(id).size(), 0) << qPrintable(record["name"].toString());
    }
    // Something that must not appear can't be waited for, so the work still going on is given time
    // to end.
    support::settle();
    for (const char* folder : {"Thumbnail", "Preview"}) {
        const QString path = library.packageFolder + "/Media/" + folder + "/2024/03/05/140709";
        // A folder that can't be listed counts as empty, since nothing may have been written
        // there. The names on the disk are checked as well as the records, as a stray picture
        // could lie there without being named.
        EXPECT_FALSE(files::list(path).valueOr({}).join('/').contains("cut")) << folder;
    }
}

TEST_F(Uploads, PicturesGetTheirPositionAndWhereNeededAPreview)
{
    testmedia::makeStill(library.file(masterPath("small.png")), {1600, 90});
    // At 1602 pixels wide this one has to get a preview. For its neighbour of 1600 only a
    // thumbnail is awaited.
    testmedia::makeStill(library.file(masterPath("large.png")), {1602, 90});
    const QString source = testmedia::makeGeotaggedJpeg("card/geo.jpg", 37.552, -122.25);
    const QString small = importCopy("small.png");
    const QString large = importCopy("large.png");
    const QString reference = importReference(source);

    EXPECT_TRUE(appears(fileOf(large, "previewpath")));
    EXPECT_TRUE(appears(fileOf(reference, "previewpath")));
    EXPECT_TRUE(appears(fileOf(small, "thumbnailpath")));
    // A small still gets no preview, and so names none, whatever its format.
    for (const QString format : {"png", "tif", "bmp", "gif", "webp", "jpg"}) {
        testmedia::makeStill(library.file(masterPath("small." + format)), {320, 240});
        const QString still = importCopy("small." + format);
        EXPECT_TRUE(appears(fileOf(still, "thumbnailpath"))) << qPrintable(format);
        // The default covers a record without the key, which is as good as one with an empty path.
        EXPECT_EQ(stored(still).value("previewpath", "").toString(), "") << qPrintable(format);
    }
    EXPECT_EQ(stored(small)["haslocation"], false);
    EXPECT_NEAR(stored(reference)["latitude"].toDouble(), 37.552, 0.001);
    // The minus sign shows that the hemisphere is read along with the number. The tolerance allows
    // for rounding in the way the picture stores its position.
    EXPECT_NEAR(stored(reference)["longitude"].toDouble(), -122.25, 0.001);

    // Importing a reference also leaves a flag in the library's own property list.
    EXPECT_TRUE(plist::readMap(library.file("library.plist"))->value("hasreffile").toBool());
    const QString address = itemsOf(post("assets/download", {stored(reference)})).value(0)["url"].toString();
    // A reference is fetched by its full path outside the library, which is simply put behind the
    // prefix.
    EXPECT_TRUE(address.endsWith("/assets/reference" + source));
    EXPECT_EQ(catalog.send(catalog.request("http://" + address)).body, support::contentOf(source));
}

TEST_F(Uploads, EachItemFailsOnItsOwn)
{
    const QString copied = putFile(masterPath("taken.txt"));
    // The reference has the name of a file that lies in the library already. Completing it must
    // fail rather than replace that file, whose content is checked below.
    const QString clash = create("taken.txt", {{"importtype", 0}, {"importfrompath", support::makeFile("b.txt", "b")}});
    EXPECT_EQ(codeOf(post("assets/upload", {withID(clash)})), ErrorCodeNotCreateUploadLinkFile);
    EXPECT_EQ(support::contentOf(copied), "content");

    const QString good = create("taken.txt");
    // An unknown ID and an item without one yield empty strings at their own places, so the third
    // entry still belongs to the third item.
    EXPECT_EQ(post("assets/upload", {withID(QString(24, 'f')), Map(), withID(good)})["items"],
              QVariant(List{"", "", withID(good)}));

    const Map missing = post("assets/upload", {withID(create("never.mov"))});
    EXPECT_EQ(codeOf(missing), ErrorCodeNotFoundUploadFile);
    // The message ends with the full path on the disk, not the shorter one in the record.
    EXPECT_TRUE(missing["message"].toString().endsWith(", path:" + library.file(masterPath("never.mov"))));
}

TEST_F(Uploads, APackageBelowAFolderNamedLikeItsOwnKeepsItsFiles)
{
    const support::TestLibrary nested =
        catalog.addLibrary({{"packagefolder", support::makeFolder("Media/Master/N.trovane")}});
    // `/Media/Master/` occurs in the package's own path and twice in the record's. Only the first
    // one in the record's path may change: `/Media/Master/x/Media/Master/a.png` gives
    // `/Media/Thumbnail/x/Media/Master/a.png.jpg`, below an unchanged package folder.
    const QString master = "/Media/Master/x/Media/Master/a.png";
    testmedia::makeStill(nested.file(master));
    const Map created = catalog.postItems(nested.path("assets"), {Map{{"name", "a"}, {"masterpath", master}}});
    catalog.postItems(nested.path("assets/upload"), created["items"].toList());
    EXPECT_TRUE(appears(nested.packageFolder + "/Media/Thumbnail/x/Media/Master/a.png.jpg"));
}

/*
 * Checks the imports that leave media where it lies, into live folders and FCPX events, and the
 * relinking of a record to another file. The fixture registers a live folder and its sub-folder
 * with a running catalog before each test begins. A test then makes files in the scratch folder,
 * imports or relinks them, and reads the records back through `stored`, so that it judges what the
 * catalog holds and not the object in memory. Files that are missing or refused are mixed with
 * good ones to show that a failure stays with its own file.
 */
#include "catalog-client/core/DXFCPXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXUser.h"
#include "catalog-client/import/AssetRelink.h"
#include "catalog-client/import/FCPXEventImport.h"
#include "catalog-client/import/LiveFolderImport.h"
#include "catalog-client/import/tests/ImportTest.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Requests.h"

namespace {

class LinkedMediaTest : public ImportTest {
protected:
    /// The error code that relinking the asset ends with, or 0.
    int relink(const AssetPtr& asset, const QString& file) const
    {
        // Neither success nor an expected error, so that a relink that reports nothing can't pass
        // for one that worked.
        int code = -1;
        const auto note = [&](const RelinkProgress& progress) { code = progress.error ? progress.error->code : 0; };
        // `note` writes to a local variable, so the reports must have come by the time this call
        // returns. The last one decides the code.
        AssetRelink(library).relinkAssets({{asset}, file, note});
        return code;
    }

    // Members are initialized in the order they are declared, so `root` has to stand before `day`,
    // which is added to it.
    const LiveFolderPtr root = required(library->liveFolderRegistry().addLiveFolderWithPath(makeFolder("live")));
    const LiveFolderPtr day = required(root->addSubFolderWithPath(makeFolder("live/day")));
};

TEST_F(LinkedMediaTest, ALiveFolderFileGetsItsPlaceRoleAndAnnotations)
{
    // The role is set on the root while the file goes into its sub-folder: the role found on the
    // record below shows that the setting reaches down.
    ASSERT_OK(root->changeUseFCPXAudioRoles(true, true, "Dialogue"));
    const QVariantMap marker{{"startframe", 5},
                             {"duration", 1},
                             {"starttimecode", "00:00:00:05"},
                             {"endtimecode", "00:00:00:06"},
                             {"durationtimecode", "00:00:00:01"},
                             {"comment", "slate"}};
    QVariantMap incomplete = marker;
    // A marker without its comment is dropped and does not fail the import: two markers go in, and
    // one annotation is found.
    incomplete.remove("comment");
    // The space, `#` and `?` all have to be escaped in a URL, which the request for the thumbnail
    // at the end depends on.
    const QString clip = testmedia::makeClip("live/day/a #1?.mov");
    const AssetPtr asset = stored(required(LiveFolderImport(day).importWithPath(clip, {}, {marker, incomplete})));

    EXPECT_EQ(asset->liveFolder(), root);
    EXPECT_EQ(asset->liveSubFolder(), day);
    EXPECT_EQ(asset->importer(), "Live Folder");
    EXPECT_EQ(asset->originMasterPath(), clip);
    EXPECT_TRUE(asset->masterPath().contains("/LF"));
    EXPECT_EQ(asset->metaValue(u"fcpx.com_apple_role.audiorole"), "Dialogue");
    const AnnotationList annotations =
        required(DXSearchManager::sharedManager().searchAnnotationInAsset(asset, library, {})).annotations;
    ASSERT_EQ(annotations.size(), 1);
    EXPECT_EQ(annotations[0]->markerType, MarkerType::Marker);
    EXPECT_EQ(errorCode(LiveFolderImport(root).importWithPath(scratchPath("live/gone.mov"))), 10009);

    // As another computer sees it: the thumbnail comes from the server.
    const DXConnection connection = library->connection();
    // The same database through a second library object that is given no package folder, so the
    // thumbnail can't be found as a local file.
    const auto remote = std::make_shared<DXLibrary>(
        library->dbName(), LibraryDetails{.name = "Remote", .type = LibraryType::Network, .connection = connection});
    ASSERT_OK(remote->liveFolderRegistry().loadLiveFolders());
    const QUrl url =
        required(DXSearchManager::sharedManager().searchAssetWithLibrary(remote, asset->id()))->thumbnailURL();
    ASSERT_EQ(url.scheme(), "http");
    const http::Request request = DXGetURLRequest(url.toEncoded(), connection.user->id(), connection.user->password());
    // Decoding the body tells a picture from an error page, which would also arrive as a response.
    EXPECT_FALSE(QImage::fromData(required(http::send(request)).body).isNull());
}

// A scan's new files go to the catalog several to a request; each still ends alone, in order, before it is written
// down, and one that fails before its request or in it fails alone.
TEST_F(LinkedMediaTest, FilesOfALiveFolderImportedTogetherEndInOrderAndFailAlone)
{
    // Each of the special files has good neighbours, so a failure that spread within a request
    // would show in the codes beside it.
    constexpr qsizetype kRefused = 3;
    constexpr qsizetype kGone = 7;
    constexpr qsizetype kAnnotated = 9;
    QList<LiveFile> files;
    for (int index = 0; index < 12; ++index)
        files.append({testmedia::makeClip(QString("live/day/%1.mov").arg(index), {.frames = 2})});
    files[kRefused].metaData = {{"name", 5}}; // a name must be text
    files[kGone].path = scratchPath("live/day/gone.mov");
    files[kAnnotated].annotations = {{{"startframe", 0},
                                      {"duration", 1},
                                      {"starttimecode", "00:00:00:00"},
                                      {"endtimecode", "00:00:00:01"},
                                      {"durationtimecode", "00:00:00:01"},
                                      {"comment", "slate"}}};

    QList<int> codes;
    QList<AssetPtr> assets;
    qsizetype writtenDown = 0;
    const auto ended = [&](qsizetype index, const Result<AssetPtr>& asset) {
        // One code is appended for each file that ends, so the size is the index due next: 3 once
        // files 0, 1 and 2 have ended.
        EXPECT_EQ(index, codes.size()) << "a file ended out of order";
        codes.append(asset ? 0 : asset.error().code);
        assets.append(asset.valueOr(nullptr));
        if (asset)
            EXPECT_EQ(stored(*asset)->importFromPath(), files[index].path) << "ended before its record was stored";
    };
    // The last handler notes how many files had ended when it was called. Were its final call to
    // come before the last file's end, `writtenDown` would stay below 12.
    LiveFolderImport(day).importWithPaths(files, nullptr, {}, ended, [&] { writtenDown = codes.size(); });

    QList<int> expected(files.size(), 0);
    expected[kRefused] = ErrorCodeInvalidParameter;
    expected[kGone] = 10009;
    ASSERT_EQ(codes, expected);
    EXPECT_EQ(writtenDown, files.size()) << "the last files ended were never handed over to be written down";
    EXPECT_EQ(assetCount(library), files.size() - 2);
    EXPECT_EQ(assets[0]->liveSubFolder(), day);
    const QStringList made = mediaFiles(package);
    EXPECT_FALSE(made.contains(QString("%1.mov").arg(kRefused))) << "the refused file's link stayed";
    const AnnotationList annotations =
        required(DXSearchManager::sharedManager().searchAnnotationInAsset(assets[kAnnotated], library, {})).annotations;
    EXPECT_EQ(annotations.size(), 1);
}

TEST_F(LinkedMediaTest, AnEventsMediaAreCataloguedWhereTheyLie)
{
    // The test makes no bundle at this path; it needs only the entry in the library's mirror for
    // an event to belong to.
    const FCPXLibraryPtr bundle = required(library->fcpxMirror().addFCPXLibraryWithPath("/Cut.fcpbundle", "L"));
    const FCPXEventPtr event = required(bundle->addFCPXEventWithName("Day 1", "E"));
    const QString still = testmedia::makeStill("media/p.png");
    // The missing file goes first, so that the still's success shows that the batch went on after
    // a failure.
    ASSERT_OK(FCPXEventImport(event).createAssetsWithImportAssets(batchOf({scratchPath("media/gone.mov"), still})));
    ASSERT_EQ(codes(), (QList{10009, 0}));

    const AssetPtr asset = stored(ends[1].asset);
    EXPECT_EQ(asset->fcpxEvent(), event);
    EXPECT_EQ(asset->importer(), "FCPX Library");
    EXPECT_EQ(asset->originMasterPath(), still);
    EXPECT_FALSE(picture(asset->previewURL()).isNull());
    EXPECT_TRUE(library->hasReferenceFile());
}

TEST_F(LinkedMediaTest, RelinkingMovesTheLinkAndNeverCostsMedia)
{
    const QString old = makeFile("old/a.txt", "shoot");
    const AssetPtr reference = catalog.importFiles({old}, ImportType::Reference)[0];
    const AssetPtr copy = catalog.importFiles({old})[0];
    const QString alias = scratchPath("alias.txt");
    // The alias leads to the reference's own link. Pointing that link at the alias would make the
    // two lead to each other, and the media could no longer be reached.
    ASSERT_OK(files::makeLink(alias, reference->managedMasterPath()));
    const QString found = makeFile("new/a.txt", "other");

    for (const AssetPtr& asset : {reference, copy}) {
        EXPECT_EQ(relink(asset, asset->managedMasterPath()), 10001);
        EXPECT_EQ(relink(asset, scratchPath("gone.txt")), 10009);
    }
    EXPECT_EQ(relink(reference, alias), 10001);
    // The master of a copy is the media itself and not a link, so putting a link to another file
    // in its place would lose it.
    EXPECT_EQ(relink(copy, found), 10001);
    // "shoot" and "other" tell the files apart: after six refused relinks both masters must still
    // give the first content.
    EXPECT_EQ(contentOf(reference->managedMasterPath()), "shoot");
    EXPECT_EQ(contentOf(copy->managedMasterPath()), "shoot");

    EXPECT_EQ(relink(reference, found), 0);
    EXPECT_EQ(stored(reference)->importFromPath(), found);
    EXPECT_EQ(contentOf(reference->managedMasterPath()), "other");
    EXPECT_EQ(contentOf(old), "shoot");
}

TEST_F(LinkedMediaTest, AMovedLiveFileRenewsItsRecordAndPictures)
{
    const QString before = testmedia::makeStill("live/p.png");
    const AssetPtr asset = required(LiveFolderImport(root).importWithPath(before));
    ASSERT_OK(files::remove(before));
    // The name, the folder and the picture all differ from the first still, so any value kept from
    // the old record shows.
    const QString after = testmedia::makeStill("live/day/q.png", {100, 200});
    ASSERT_OK(AssetRelink(library).relinkAssetWithID(asset->id(), {day->id(), after, 123, true}));

    const AssetPtr moved = stored(asset);
    EXPECT_EQ(moved->name(), "q");
    EXPECT_EQ(moved->liveSubFolder(), day);
    // The record takes the size handed to the relink, 123, and does not measure the file.
    EXPECT_EQ(moved->fileSize(), 123);
    EXPECT_EQ(moved->originMasterPath(), after);
    EXPECT_EQ(moved->metaValue(u"mediainfo.image_height").toInt(), 200);
    EXPECT_EQ(picture(moved->thumbnailURL()).size(), QSize(100, 200));

    // Back in the root the file has no sub-folder, so the key must be emptied; left alone, it
    // would still name `day`.
    ASSERT_OK(AssetRelink(library).relinkAssetWithID(asset->id(), {root->id(), after, 123}));
    EXPECT_EQ(stored(asset)->metaValue(u"livesubfolder"), "");
}

} // namespace

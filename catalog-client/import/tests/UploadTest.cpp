/*
 * Uploads files into the library of a second machine and checks what that machine ends up holding.
 * Each test sends a batch through the remote project, then reads the per-file outcomes from the
 * inherited `ends` in batch order. The result of the call speaks for the batch as a whole, so a
 * file can fail while the call succeeds.
 */
#include "catalog-client/import/tests/ImportTest.h"
#include "tests/client/SecondMachine.h"

namespace {

class UploadTest : public ImportTest {
protected:
    Result<> upload(const ImportBatch& batch, const ImportOptions& options) const
    {
        return project.uploadAssetsWithImportAssets(batch, options);
    }

    // Declaration order matters: `remote` is initialised from `other`, and `project` from
    // `remote`.
    SecondMachine other;
    const LibraryPtr remote = other.connect();
    const ProjectImport project{remote->projects().at(0)};
};

TEST_F(UploadTest, SameNamedFilesArriveApartAndTheServerFinishesThem)
{
    const QStringList clips{testmedia::makeClip("one/a.mov"), testmedia::makeClip("two/a.mov", {.frames = 50})};
    // Plain creation is refused with 10005 for this project, while the same batch goes through as
    // an upload.
    EXPECT_EQ(errorCode(project.createAssetsWithImportAssets(batchOf(clips), kCopy)), 10005);
    ASSERT_OK(upload(batchOf(clips), kCopy));
    ASSERT_EQ(codes(), (QList{0, 0}));

    for (const int index : {0, 1}) {
        const AssetPtr asset = stored(ends[index].asset);
        EXPECT_EQ(contentOf(other.packageFolder() + asset->masterPath()), contentOf(clips[index]));
        EXPECT_EQ(asset->metaValue(u"mediainfo.video_frame_rate").toInt(), 25);
        // The thumbnail is polled for because it may appear after the upload has returned.
        EXPECT_TRUE(waitUntil([&] { return files::isFile(other.packageFolder() + asset->thumbnailPath()); }));
    }

    ASSERT_OK(remote->update({.mountPath = QString()}));
    EXPECT_EQ(errorCode(upload(batchOf(clips), kCopy)), 10009);
}

TEST_F(UploadTest, MediaThatCantBeReadArrivesMarkedAndTheUserIsTold)
{
    // The unreadable file still ends with code 0; only its warning and the stored
    // `mediaunreadable` flag set it apart.
    ASSERT_OK(upload(batchOf({makeFile("card/garbage.mov", "not a movie"), testmedia::makeClip("card/a.mov")}), kCopy));
    ASSERT_EQ(codes(), (QList{0, 0}));
    EXPECT_TRUE(ends[0].warning);
    EXPECT_FALSE(ends[1].warning);
    EXPECT_TRUE(stored(ends[0].asset)->metaValue(u"mediaunreadable").toBool());
    EXPECT_TRUE(waitUntil([&] { return stored(ends[0].asset)->thumbnailPath().isEmpty(); }));
}

TEST_F(UploadTest, AReferenceMustLieWhereTheServerMayRead)
{
    const QString shared = makeFile("nas/a.txt");
    const QString secret = makeFile("private/b.txt");
    other.grant(paths::parent(shared));
    const QString gone = scratchPath("nas/gone.txt");
    // The answer lists the paths the server can't use, so an empty list means that all are
    // accessible. A missing file is listed even inside a granted folder.
    EXPECT_EQ(required(project.accessibilityForReferenceFilePaths({shared, secret})), QStringList{secret});
    EXPECT_EQ(required(project.accessibilityForReferenceFilePaths({shared})), QStringList());
    EXPECT_TRUE(required(project.accessibilityForReferenceFilePaths({shared, gone})).contains(gone));

    // The refused file comes first, so the second one shows that the batch carries on past it.
    ASSERT_OK(upload(batchOf({secret, shared}), kInPlace));
    ASSERT_EQ(ends.size(), 2);
    EXPECT_TRUE(ends[0].error);
    ASSERT_FALSE(ends[1].error);
    EXPECT_EQ(assetCount(remote), 1);
    EXPECT_EQ(stored(ends[1].asset)->importStatus(), ImportStatus::Succeeded);
    // An in-place import stores a link to the original in the package.
    EXPECT_EQ(required(files::linkTarget(other.packageFolder() + ends[1].asset->masterPath())), shared);
    EXPECT_EQ(contentOf(secret), "content");

    other.stop();
    EXPECT_EQ(errorCode(upload(batchOf({shared}), kInPlace)), 10022);
}

} // namespace

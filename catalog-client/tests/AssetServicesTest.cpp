// What an asset asks of the services beside the catalog: uploads, downloads, duplicates and jobs.

#include "catalog-client/AssetMedia.h"
#include "catalog-client/AssetWorkflows.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXSearchManager.h"
#include "catalog-client/core/DXUser.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "service-links/request/Requests.h"
#include "tests/client/TestClient.h"
#include "tests/media/TestMedia.h"

#include <QtGui/QImage>

using namespace client;
using namespace support;

namespace {

// Gives each test a fresh catalog with one asset record. Only the master file is put on disk; the
// thumbnail and preview paths stand in the record with no file written for them yet.
class AssetServices : public testing::Test {
protected:
    AssetServices()
    {
        // The space, '#', '%' and '?' are special in URLs, so a path put into one without
        // percent-encoding would be cut short or misread.
        const QString tail = "/2024/03/05/LF120000/Take #1 50%?.mov";
        asset = catalog.addAsset({{"masterpath", "/Media/Master" + tail},
                                  {"thumbnailpath", "/Media/Thumbnail" + tail + ".jpg"},
                                  {"previewpath", "/Media/Preview" + tail + ".mp4"}});
        required(files::makeFolder(paths::parent(asset->managedMasterPath())));
        required(files::write(asset->managedMasterPath(), contentOf(testmedia::makeClip("clip.mov"))));
    }

    // Searches by id, so expectations look at the catalog's answer rather than at the `asset`
    // object already in hand.
    AssetPtr stored() const
    {
        return required(DXSearchManager::sharedManager().searchAssetWithLibrary(catalog.library(), asset->id()));
    }

    TestClient catalog;
    AssetPtr asset;
};

} // namespace

TEST_F(AssetServices, UploadsAThumbnailAndRaisesItsVersion)
{
    QImage image(32, 18, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_OK(uploadThumbnailImage(asset, image));
    // JPEG is lossy, so the size is compared and not the pixels.
    EXPECT_EQ(QImage::fromData(contentOf(asset->thumbnailURL().toLocalFile()), "JPEG").size(), image.size());
    EXPECT_EQ(stored()->versionThumbnail(), 1);
    EXPECT_EQ(errorCode(uploadThumbnailImage(asset, {})), 10000);

    // A record whose media gave no picture names none, until it is given one.
    const AssetPtr bare =
        catalog.addAsset({{"masterpath", "/Media/Master/2024/03/05/LF120000/bare.wav"}, {"thumbnailpath", ""}});
    ASSERT_OK(uploadThumbnailImage(bare, image));
    const AssetPtr named =
        required(DXSearchManager::sharedManager().searchAssetWithLibrary(catalog.library(), bare->id()));
    // The name follows from the master path: "Master" becomes "Thumbnail", and ".jpg" is added
    // after ".wav" instead of replacing it.
    EXPECT_EQ(named->thumbnailPath(), "/Media/Thumbnail/2024/03/05/LF120000/bare.wav.jpg");
    EXPECT_EQ(QImage::fromData(contentOf(named->thumbnailURL().toLocalFile()), "JPEG").size(), image.size());
}

TEST_F(AssetServices, DownloadsTheMaster)
{
    const UserPtr user = catalog.library()->connection().user;
    // The encoded form keeps the '#' and '?' of the file name escaped; bare, they would start a
    // fragment or a query and the server would get a shorter path.
    const auto response =
        required(http::send(DXGetURLRequest(asset->downloadURL().toEncoded(), user->id(), user->password())));
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.body == contentOf(asset->managedMasterPath()));
    // The record does name a preview path, but no preview was made, and then there must be no URL
    // to offer.
    EXPECT_TRUE(asset->downloadPreviewURL().isEmpty());
}

TEST_F(AssetServices, DuplicatesFinishInTheBackground)
{
    const AssetOperations operations(catalog.library());
    const AssetList duplicates = required(operations.createDuplicateAssetsWithIDs({asset->id()}));
    ASSERT_EQ(duplicates.size(), 1);
    const AssetPtr duplicate = duplicates.first();
    EXPECT_EQ(duplicate->originID(), asset->id());
    EXPECT_EQ(duplicate->project(), catalog.project());

    // Declared outside the polling lambda because the item from the last poll is needed after the
    // wait.
    DXDuplicateStatusItem status;
    ASSERT_TRUE(waitUntil([&] {
        status = required(operations.duplicateStatusItemsWithIDs({duplicate->id()})).value(0);
        return status.importStatus != ImportStatus::Running;
    }));
    // This object was made before the copy had finished, so it takes over the finished record
    // before its master path is read.
    ASSERT_TRUE(duplicate->setAssetDictionary(status.assetMetaDict));
    EXPECT_TRUE(contentOf(duplicate->originMasterPath()) == contentOf(asset->originMasterPath()));
}

TEST_F(AssetServices, MakesAndRemakesThePreview)
{
    const AssetWorkflows workflows(asset);
    // A finished job alone is not enough: the asset object must offer a preview URL as well.
    const auto previewIsDone = [&] {
        const auto job = workflows.previewWorkflowItem();
        return job && job->jobStatus == JobStatus::Done && !asset->previewURL().isEmpty();
    };
    EXPECT_FALSE(workflows.existPreviewWorkflow());
    workflows.addLowresTranscodingWorkflowWithCatalog(false);
    ASSERT_TRUE(waitUntil(previewIsDone, 60s));
    EXPECT_TRUE(workflows.existPreviewWorkflow());

    ASSERT_OK(workflows.recreatePreview());
    ASSERT_TRUE(waitUntil(previewIsDone, 60s));
    // Remaking must not leave a second item beside the first.
    EXPECT_EQ(workflows.loadWorkflowItems().size(), 1);

    // With the preview path aimed at the master, remaking has to be refused and the master has to
    // survive.
    asset->setPreviewPath(asset->masterPath());
    EXPECT_FALSE(workflows.recreatePreview());
    EXPECT_TRUE(files::exists(asset->managedMasterPath()));
}

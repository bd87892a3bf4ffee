/*
 * Tries listing, change detection and downloading on scratch folders: a card as plain files, and a
 * camera reached through libgphoto2.
 */
#include "platform/devices/Device.h"

#include "platform/Files.h"
#include "tests/support/TestSupport.h"

using namespace support;
using testing::ElementsAre;

namespace {

QStringList namesOf(const QList<devices::File>& found)
{
    QStringList names;
    for (const devices::File& file : found)
        names << file.name;
    return names;
}

TEST(Card, ListsFootageWhereverCamerasKeepItAndNoticesChanges)
{
    // Without a DCIM folder it is no card.
    EXPECT_FALSE(devices::cardAt(makeFolder("disk"), "Disk"));
    // A.THM, ._A.JPG and all of THMBNL are bookkeeping, and Documents is no media folder. A.NEW
    // has an unknown extension and must still be listed.
    for (const char* path : {"DCIM/100/B.JPG", "DCIM/100/A.NEW", "DCIM/100/A.THM", "DCIM/100/._A.JPG",
                             "PRIVATE/CLIP/C.MXF", "PRIVATE/THMBNL/C.JPG", "Documents/D.JPG"})
        makeFile(QString("card/") + path);
    // Leads back to the card's root, so following it would never end.
    ASSERT_OK(files::makeLink(scratchPath("card/DCIM/loop"), scratchPath("card")));
    // Puts the folder's time well back, so that adding E.JPG below surely changes it, however
    // coarse the clock.
    run("touch", {"-d", "yesterday", scratchPath("card/DCIM/100")});

    const devices::DevicePtr card = devices::cardAt(scratchPath("card"), "Card");
    EXPECT_THAT(namesOf(card->mediaFiles().valueOr({})), ElementsAre("A.NEW", "B.JPG", "C.MXF"));
    EXPECT_FALSE(card->hasChanged());
    makeFile("card/DCIM/100/E.JPG");
    EXPECT_TRUE(card->hasChanged());
}

// The library's folder driver stands in for the hardware.
TEST(Camera, DownloadsWholeFilesOrNothing)
{
    makeFile("camera/DCIM/100/A.JPG", "first");
    const QString doomed = makeFile("camera/DCIM/101/B.JPG", "second");
    const devices::DevicePtr camera = devices::cameraAt("Directory Browse", "disk:" + scratchPath("camera"));
    const auto found = camera->mediaFiles();
    ASSERT_OK(found);
    ASSERT_THAT(namesOf(*found), ElementsAre("A.JPG", "B.JPG"));
    EXPECT_EQ(found->first().size, 5);

    const QString folder = makeFolder("downloads");
    ASSERT_OK(camera->download(found->first(), folder + "/A.JPG"));
    // The name is taken, so this must fail and leave the first file's contents alone.
    EXPECT_FALSE(camera->download(found->last(), folder + "/A.JPG"));
    EXPECT_EQ(contentOf(folder + "/A.JPG"), "first");
    // Gone after the listing, so the download fails once under way. The folder must then hold
    // A.JPG alone.
    ASSERT_OK(files::remove(doomed));
    EXPECT_FALSE(camera->download(found->last(), folder + "/B.JPG"));
    EXPECT_THAT(files::list(folder).valueOr({}), ElementsAre("A.JPG"));

    EXPECT_FALSE(devices::cameraAt("No Such Model", "usb:")->mediaFiles());
}

} // namespace

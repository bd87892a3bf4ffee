/*
 * Runs the device browser and the import from it inside the application, once with a card made of
 * scratch files and once with a simulated camera. Both tests attach a device by posting it to the
 * device watcher, open it through the sidebar, import everything into a new project and then look
 * at the alert and the library's master files. The order matters: a test waits for the browser to
 * show the expected total before it starts an import.
 */
#include "app/Sidebar/model/DXSidebarManager.h"
#include "app/Sidebar/model/SidebarHooks.h"
#include "app/Utils/DXCorvixAction.h"
#include "app/import/devices/DXContentIOSViewController.h"
#include "app/import/devices/DXImportCameraPanel.h"
#include "app/import/devices/DXImportSelectProjectPanel.h"
#include "app/import/tests/ImportFixture.h"
#include "platform/FileCopy.h"
#include "platform/NativePath.h"
#include "platform/devices/DeviceWatcher.h"

using devices::DevicePtr;

namespace {

/// Gives a name that leads out of its folder, and then never finishes its second file.
class UnrulyCamera : public devices::Device {
public:
    UnrulyCamera() : Device(Kind::Camera, "unruly", "Unruly") {}

    Result<QList<devices::File>> mediaFiles(const CancelToken&) override
    {
        return QList<devices::File>{{"/", "../../escape.jpg"}, {"/", "stuck.jpg"}, {"/", "never.jpg"}};
    }
    bool hasChanged() override { return false; }
    // Any file but stuck.jpg is written at once. That one sets the flag and then blocks until the
    // import is cancelled, so never.jpg can't be reached by an import that takes the files in
    // order.
    Result<> download(const devices::File& file, const QString& path, const Progress&,
                      const CancelToken& cancel) override
    {
        if (file.name != "stuck.jpg")
            return files::write(path, "picture");
        isStuck = true;
        while (!cancel.isCancelled())
            QThread::msleep(5);
        return Error::cancelled();
    }

    // Atomic because the test polls it while the download is still blocked in its loop.
    std::atomic_bool isStuck = false;
};

class Devices : public ImportFixture {
protected:
    // Posts the device as the watcher would, then selects its sidebar item so that its browser
    // opens. The wait for the total makes sure that the listing has arrived before the caller goes
    // on.
    DXContentIOSViewController* attach(const DevicePtr& device, int fileCount)
    {
        app().find<devices::DeviceWatcher>()->added.post(device);
        sidebar::selectItem(DXSidebarManager::sharedManager().cameraDeviceForUUID(device->id()));
        auto* browser = findControl<DXContentIOSViewController>(&window());
        EXPECT_TRUE(showsTotal(browser, fileCount));
        return browser;
    }

    static bool showsTotal(const QWidget* browser, int count)
    {
        return waitUntil([&] { return findControl(browser, LocalizedString("ios.items.total", count)); });
    }

    // Also checks that a project name of spaces alone leaves the import button disabled. The
    // callback runs with the sheet open and the files already listed, just before the import
    // starts, which lets a test change the card at that moment.
    static void importAll(
        const QWidget* browser, const std::function<void()>& meanwhile = [] {})
    {
        press(browser, "ios.import.all");
        auto* sheet = waitForWindow<DXImportSelectProjectPanel>();
        fill(sheet, {}, "  ");
        EXPECT_FALSE(findControl<QPushButton>(sheet, "Import")->isEnabled());
        fill(sheet, {}, "Card");
        savePicture(sheet, "import-device-target");
        meanwhile();
        press(sheet, "import.button.import");
    }
};

TEST_F(Devices, BrowsesAndImportsACard)
{
    const QString photo = testmedia::makeGeotaggedJpeg("card/DCIM/100/IMG_1.JPG");
    run("exiftool",
        {"-q", "-overwrite_original", "-FNumber=2.8", "-ExposureTime=0.004", "-ISO=400", "-FocalLength=35",
         "-FocalLengthIn35mmFormat=52", "-LensModel=Prime", "-DateTimeOriginal=2024:03:04 14:05:09", photo});
    // Has the same name as the picture in folder 100, so the import must keep both: the masters
    // below include IMG_1.JPG and IMG_1 1.JPG.
    testmedia::makeStill("card/DCIM/101/IMG_1.JPG", {200, 300});
    const QString doomed = testmedia::makeStill("card/DCIM/101/IMG_2.JPG");
    const QString clip = testmedia::makeClip("card/DCIM/101/MVI_3.MOV",
                                             {.extraArguments = {"-metadata", "location=-33.8688+151.2093/"}});
    // The byte \377 can't occur in UTF-8, so this copy tests a file name that doesn't decode. It
    // has to be built from bytes, and it is expected in the library with U+FFFD in that byte's
    // place.
    ASSERT_OK(
        files::copy(clip, NativePath::decode(NativePath(makeFolder("card/DCIM/102")).bytes() + "/\377MVI_4.MOV")));
    makeFile("card/DCIM/102/BAD_5.MOV", "not a movie");
    // Six files: two named IMG_1.JPG, IMG_2.JPG, two clips and the unreadable BAD_5.MOV, which is
    // listed too.
    DXContentIOSViewController* browser = attach(devices::cardAt(scratchPath("card"), "CAM_A"), 6);
    picture(&window(), "device-grid");

    // The item made current in the grid must still be selected after the switch to the table.
    findControl<QListView>(browser)->setCurrentIndex(findControl<QListView>(browser)->model()->index(0, 0));
    press(browser, "ios.listview");
    const auto* table = findControl<QTreeView>(browser);
    EXPECT_TRUE(table->selectionModel()->isRowSelected(0));
    const auto factsOf = [table](int row) {
        QStringList texts;
        for (int column = 2; column < table->model()->columnCount(); ++column)
            texts << table->model()->index(row, column).data().toString();
        return texts.join(u'|');
    };
    // The facts arrive after the rows do. A text that starts with a bar has an empty first fact,
    // so this waits until both rows have their dimensions.
    ASSERT_TRUE(waitUntil([&] { return !factsOf(0).startsWith(u'|') && !factsOf(3).startsWith(u'|'); }));
    // The exposure time of 0.004 s is shown as 1/250, and the empty second fact is the duration,
    // which a still doesn't have.
    EXPECT_EQ(factsOf(0), "320 x 240||Test One|f/2.8|1/250|ISO 400|35.0 mm|52.0 mm|Prime|2024-03-04 14:05:09");
    EXPECT_EQ(factsOf(3), "320 x 180|00:00:01||||||||");
    picture(&window(), "device-list");

    press(browser, "ios.reload");
    EXPECT_TRUE(showsTotal(browser, 6));
    // Deletes IMG_2.JPG after it was listed, so one of the six files fails and five arrive.
    // BAD_5.MOV is among the five, though it is no movie.
    importAll(browser, [&] { files::discard(doomed); });
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("import.reports.success", "5", "Project", "Card") + ' ' +
                                         LocalizedString("import.report.unreadable") + ' ' +
                                         LocalizedString("import.reports.failed.one"));
    EXPECT_THAT(masters(), ElementsAre("BAD_5.MOV", "IMG_1 1.JPG", "IMG_1.JPG", "MVI_3.MOV",
                                       QStringView(u"\uFFFDMVI_4.MOV").toString()));
    // U+FFFD sorts after the ASCII letters, so the last asset is the clip with the undecodable
    // name.
    const AssetPtr movie = assets().last();
    EXPECT_EQ(movie->project()->name(), "Card");
    EXPECT_EQ(movie->importDiskLabel(), "CAM_A");
    EXPECT_TRUE(movie->hasLocation());
    EXPECT_NEAR(movie->latitude(), -33.8688, 1e-4);

    sidebar::selectItem(DXSidebarManager::sharedManager().cameraDeviceForUUID(scratchPath("card")));
    // Selecting the card again shows one file fewer, as the deleted picture is gone.
    EXPECT_TRUE(showsTotal(browser, 5));
}

TEST_F(Devices, StopsWhenTheCameraIsUnplugged)
{
    const auto camera = std::make_shared<UnrulyCamera>();
    DXContentIOSViewController* browser = attach(camera, 3);
    importAll(browser);
    // Makes sure that the first file is done and the second under way before the camera goes.
    ASSERT_TRUE(waitUntil([&] { return camera->isStuck.load(); }));

    app().find<devices::DeviceWatcher>()->removed.post(camera);
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("ios.import.device.removed", "Unruly"));
    settle();
    EXPECT_FALSE(Sheet::isAttachedTo(&window()));
    EXPECT_TRUE(DXCorvixAction::isDisplayContentView());
    // The first file landed in the master folders under its bare name, without the leading ../../
    // steps. The interrupted file and the one after it left nothing there.
    EXPECT_THAT(masters(), ElementsAre("escape.jpg"));
}

} // namespace

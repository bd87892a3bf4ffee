#include "app/Utils/Notifications.h"
#include "catalog-client/LocalLibraries.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/PropertyList.h"
#include "tests/faults/Faults.h"
#include "tests/support/OpenGate.h"

namespace {

/// The exit status of a system program, or -1 when it can't start. Started by our own launcher, which the thread
/// sanitizer can follow, unlike QProcess.
int exitStatusOf(const QString& program, const QStringList& arguments)
{
    const auto outcome = Process::run({.program = program, .arguments = arguments});
    return outcome ? outcome->exitStatus : -1;
}

/// A library whose package lies on a small file system of its own, which the test mounts.
class AFullDisk : public Faults {
protected:
    void SetUp() override
    {
        Faults::SetUp();
        clip = contentOf(testmedia::makeClip("clip.mov", {.size = {1280, 720}, .codec = testmedia::Codec::ProRes}));
        disk = makeFolder("small disk");
        const QString size = QString::number((12 * clip.size()) / 1024) + "k";
        if (exitStatusOf("mount", {"-t", "tmpfs", "-o", "size=" + size, "tmpfs", disk}) != 0) {
            disk.clear();
            GTEST_SKIP() << "Mounting a small file system is not permitted here, so a full disk can't be tried.";
        }
        library = DXLibrary::libraryWithName({.name = "Shoot",
                                              .packageFolder = disk + "/Shoot.trovane",
                                              .permissions = {.shared = true, .creatable = true, .editable = true}});
        required(client::createLibrary(library));
        required(library->projectTree().addProjectWithName("Day 1"));
        NOTI_LIBRARY_ADDED.post({library});
        openLibrary(library);
    }

    void TearDown() override
    {
        quit();
        // Lazily, should a process that this test started still hold a file there.
        if (!disk.isEmpty())
            EXPECT_EQ(exitStatusOf("umount", {"--lazy", disk}), 0);
    }

    /// The files of the package's master folders, hidden ones included.
    QStringList mastersOnDisk() const
    {
        QStringList found;
        QDirIterator each(library->packageFolder() + "/Media/Master", QDir::Files | QDir::Hidden,
                          QDirIterator::Subdirectories);
        while (each.hasNext())
            found << each.next();
        return found;
    }

    /// Fills what is left of the disk; gives the file that does.
    QString fill() const
    {
        const QString filler = disk + "/filler";
        QFile file(filler);
        EXPECT_TRUE(file.open(QIODevice::Append));
        const QByteArray block(64 * 1024, 'x');
        while (file.write(block) == block.size() && file.flush()) {
        }
        return filler;
    }

    QByteArray clip;
    QString disk;
    LibraryPtr library;
};

} // namespace

TEST_F(AFullDisk, FailsWhatDoesNotFitKeepsWhatArrivedAndGoesOnOnceThereIsRoom)
{
    // More than fits is refused before anything is copied.
    constexpr int kTakes = 14;
    constexpr int kFitting = 8;
    for (int number = 0; number < kTakes; ++number)
        makeFile(QString("shoot/Take %1.mov").arg(number), clip);
    EXPECT_THAT(import(scratchPath("shoot")).toStdString(), testing::HasSubstr("too little room"));
    EXPECT_THAT(mastersOnDisk(), testing::IsEmpty());

    // What fits at first, until the disk fills during the copies.
    for (int number = kFitting; number < kTakes; ++number)
        ASSERT_OK(files::remove(scratchPath(QString("shoot/Take %1.mov").arg(number))));
    // The second take is held at its copy's start, however fast the copies before go, until the disk is full.
    support::OpenGate gate(scratchPath("shoot/Take 1.mov"), "FileCopyWorker");
    if (!gate.isArmed())
        GTEST_SKIP() << "Watching the opening of files is not permitted here.";
    beginImport(scratchPath("shoot"));
    ASSERT_TRUE(gate.waitUntilMet());
    const QString filler = fill();
    gate.release();
    const QString told = endOfImport();
    EXPECT_THAT(told.toStdString(), testing::HasSubstr("could not be imported"));

    const AssetList arrived = assets();
    EXPECT_LT(arrived.size(), kTakes);
    for (const AssetPtr& asset : arrived)
        EXPECT_TRUE(contentOf(asset->managedMasterPath()) == clip) << qPrintable(asset->name());
    EXPECT_EQ(mastersOnDisk().size(), arrived.size()) << qPrintable(mastersOnDisk().join('\n'));
    for (int number = 0; number < kFitting; ++number)
        EXPECT_TRUE(contentOf(scratchPath(QString("shoot/Take %1.mov").arg(number))) == clip);

    // A change of the project tree that does not fit fails, and says so; the file keeps what it held.
    const QString projectFile = library->packageFolder() + "/Project/project.plist";
    const QByteArray before = contentOf(projectFile);
    fill();
    EXPECT_FALSE(library->projects().first()->addGroupWithName("Selects"));
    EXPECT_EQ(contentOf(projectFile), before);
    EXPECT_OK(plist::readMap(projectFile));

    ASSERT_OK(files::remove(filler));
    settle();
    presenter.alerts.clear();
    import(paths::parent(makeFile("later/Pickup.mov", clip)));
    EXPECT_EQ(assets().size(), arrived.size() + 1);
    EXPECT_TRUE(contentOf(scratchPath("later/Pickup.mov")) == clip);
}

/*
 * Damages registry files one at a time and checks that a restart loses neither the damaged bytes
 * nor the library's asset. The table at the end supplies the files, each with a function for its
 * path and the time of its first read. Every round stops the application, replaces the file,
 * starts again, and then looks at the disk, the alerts and the assets. The rounds of one file
 * share a library, so each begins with what the one before left, set-aside files included.
 */
#include "app/metadata/model/DXMetaViewManager.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "tests/faults/Faults.h"
#include "workflow/DXWorkflowUtil.h"

namespace {

// The first two spoil the bytes themselves, while WrongType is a well-formed property list with an
// array at its top.
enum class Damage { Truncated, Garbage, WrongType };

/// When the program reads a file first.
enum class Read {
    AtStart, ///< by the time the library is open
    OnUse,   ///< when the user changes what it holds, which sets it aside before the save (tested with each feature)
};

/// A registry file, found from the library's package. The job queue is tried where it is opened
/// (`sqlite::Database::openSettingAsideDamage`): this process would keep its connection over a restart.
struct RegistryFile {
    // Becomes the test's name too, so it must be unique and hold only letters, digits and
    // underscores. The test also compares it with "localLibrary".
    const char* name;
    QString (*path)(const QString& package);
    Read read = Read::AtStart;
};

QByteArray damaged(Damage damage, const QByteArray& content)
{
    switch (damage) {
    case Damage::Truncated:
        // A file of 400 bytes keeps its first 200. One of 8 bytes or fewer, or one that can't be
        // read and so counts as empty, gets an unclosed list instead, so the damage is never an
        // empty file.
        return content.size() > 8 ? content.left(content.size() / 2)
                                  : "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>";
    case Damage::Garbage:
        return QByteArray::fromHex("00ff13a5e7c0de5a17") + QByteArray(3000, '\x9c');
    case Damage::WrongType:
        return plist::serialize(QVariantList{"not", "a", "dictionary"});
    }
    return {};
}

/// Whether those bytes are still there: in the file itself or in one that it was set aside as.
bool isKept(const QString& path, const QByteArray& bytes)
{
    // A file that can't be read compares as empty, which matches nothing, since the damaged bytes
    // are never empty.
    if (files::read(path).valueOr({}) == bytes)
        return true;
    const QFileInfoList kept = QDir(paths::parent(path)).entryInfoList({paths::fileName(path) + ".damaged-*"});
    return std::ranges::any_of(kept, [&](const QFileInfo& file) { return contentOf(file.filePath()) == bytes; });
}

qsizetype setAsideCount(const QString& path)
{
    return QDir(paths::parent(path)).entryList({paths::fileName(path) + ".damaged-*"}).size();
}

class ADamagedRegistryFile : public Faults, public testing::WithParamInterface<RegistryFile> {};

} // namespace

TEST_P(ADamagedRegistryFile, IsSetAsideWithoutLosingAssetsAndTheUserIsTold)
{
    const auto [source, clip, imported] = importShot();
    const QString package = catalog().library()->packageFolder();
    const QString master = assets().value(0)->managedMasterPath();
    const QString path = GetParam().path(package);

    for (const Damage damage : {Damage::Truncated, Damage::Garbage, Damage::WrongType}) {
        SCOPED_TRACE(int(damage));
        quit();
        // Read after the application has quit, so that no late save of its own can replace the
        // damage.
        const QByteArray bytes = damaged(damage, files::read(path).valueOr({}));
        ASSERT_OK(files::write(path, bytes));
        // Earlier rounds may have left files set aside: if two are there already, only a third
        // shows that this start did it.
        const qsizetype before = setAsideCount(path);

        start();
        // A damaged list of libraries can leave none to open, so having no current library also
        // ends the wait.
        ASSERT_TRUE(waitUntil(
            [] { return DXAppData::sharedData().isConnected() || !DXAppData::sharedData().currentLibrary(); }, 60s));
        settle();
        const QStringList told = takeAlerts();
        // A file read on use may still lie damaged in its place here. But whenever one was set
        // aside, whichever its kind, an alert must name it.
        if (GetParam().read != Read::OnUse)
            EXPECT_GT(setAsideCount(path), before) << "Not set aside";
        if (setAsideCount(path) > before) {
            EXPECT_TRUE(
                std::ranges::any_of(told, [&](const QString& text) { return text.contains(paths::fileName(path)); }))
                << "Nobody was told: " << qPrintable(told.join('\n'));
        }
        EXPECT_TRUE(isKept(path, bytes));

        // Compared inside EXPECT_TRUE, as EXPECT_EQ would print both clips on a failure.
        EXPECT_TRUE(contentOf(master) == clip);
        EXPECT_TRUE(contentOf(source) == clip);
        // A damaged list of libraries forgets them, but opening the package brings one back whole.
        if (GetParam().name == std::string("localLibrary"))
            DXCorvixAction::openLibraryPackages({package});
        ASSERT_TRUE(waitUntil([] { return DXAppData::sharedData().isConnected(); }, 60s))
            << qPrintable(takeAlerts().join('\n'));
        EXPECT_THAT(assetNames(), ElementsAre("Beach"));
        // Asked again because opening the package may have written the registry anew, which must
        // not cost the damaged bytes.
        EXPECT_TRUE(isKept(path, bytes));
    }
}

// The lambdas ignore the package, as their files are found without it; the last five entries pass
// it on to the function named. An entry without a Read value counts as AtStart, and so must be set
// aside by the start alone.
INSTANTIATE_TEST_SUITE_P(
    Each, ADamagedRegistryFile,
    testing::Values(
        RegistryFile{"localLibrary", [](const QString&) { return DXCorvixUtil::localLibraryPlist(); }},
        RegistryFile{"networkLibrary", [](const QString&) { return DXCorvixUtil::networkLibraryPlist(); }},
        RegistryFile{"networkUsers", [](const QString&) { return DXCorvixUtil::networkUserPlist(); }, Read::OnUse},
        RegistryFile{"users", [](const QString&) { return DXCorvixUtil::userPlist(); }},
        RegistryFile{"bookmark", [](const QString&) { return DXBookmarkUtil::bookmarkPlist(); }},
        RegistryFile{"customMeta", [](const QString&) { return DXMetaViewManager::customMetaPlistPath(); }},
        RegistryFile{"notification", [](const QString&) { return DXCorvixUtil::notificationPlist(); }, Read::OnUse},
        RegistryFile{"preference", [](const QString&) { return DXBookmarkUtil::preferencePlist(); }},
        RegistryFile{"workflow", [](const QString&) { return DXWorkflowUtil::workflowPlist(); }, Read::OnUse},
        RegistryFile{"library", &DXCorvixUtil::libraryPlistWithPackageFolder, Read::OnUse},
        RegistryFile{"project", &DXCorvixUtil::projectPlistWithPackageFolder},
        RegistryFile{"livefolder", &DXCorvixUtil::liveFolderPlistWithPackageFolder},
        RegistryFile{"fcpxlibrary", &DXCorvixUtil::fcpxLibraryPlistWithPackageFolder},
        RegistryFile{"workflows", &DXWorkflowUtil::workflowRefPlistWithPackageFolder, Read::OnUse}),
    [](const auto& file) { return std::string(file.param.name); });

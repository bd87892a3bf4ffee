#include "catalog-client/LocalLibraries.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "platform/Paths.h"
#include "tests/faults/Faults.h"

namespace {

enum class Away { Renamed, Removed };

/// The package of the open library is renamed, or taken to another disk, while the application runs.
class APackageTakenAway : public Faults, public testing::WithParamInterface<Away> {};

} // namespace

TEST_P(APackageTakenAway, ClosesTheLibraryAndLosesNothing)
{
    const auto [source, clip, imported] = importShot();
    listAssetsByName(1);
    ASSERT_OK(
        AssetOperations(catalog().library()).updateAssets(assets(), QVariantMap{{"tags", QStringList{"golden"}}}));
    ASSERT_EQ(assets().first()->tags(), QStringList{"golden"});

    const LibraryPtr library = catalog().library();
    const QString package = library->packageFolder();
    const QString elsewhere = GetParam() == Away::Renamed
                                  ? paths::join(paths::parent(package), "Moved.trovane")
                                  : paths::join(makeFolder("unplugged disk"), paths::fileName(package));
    ASSERT_OK(files::rename(package, elsewhere, files::IfExists::Fail));

    // An import while it is away fails, and says so; it makes no new package in its place.
    const QString told = import(paths::parent(makeFile("later/Pickup.mov", clip)));
    EXPECT_THAT(told.toStdString(), testing::HasSubstr("could not"));
    EXPECT_FALSE(files::exists(package));
    EXPECT_TRUE(contentOf(scratchPath("later/Pickup.mov")) == clip);

    runCommand(CommandId::Refresh);
    ASSERT_TRUE(waitUntil([] { return !DXAppData::sharedData().currentLibrary(); }));
    const QStringList closed = takeAlerts();
    EXPECT_TRUE(closed.join(" ").contains(library->name())) << qPrintable(closed.join("\n"));
    settle();
    EXPECT_FALSE(files::exists(package));

    // Opened where it now is, after it was removed from the list as the alert says, or put back, it has everything
    // that was there.
    if (GetParam() == Away::Renamed) {
        DXCorvixAction::openLibraryPackages({elsewhere});
        EXPECT_THAT(presenter.takeAlert().toStdString(), testing::HasSubstr("Remove it from the list"));
        ASSERT_OK(client::deleteLibrary(library, Deletion::KeepPackage, {}));
        DXCorvixAction::openLibraryPackages({elsewhere});
        ASSERT_TRUE(waitUntil([] { return DXAppData::sharedData().isConnected(); }, 60s))
            << qPrintable(takeAlerts().join('\n'));
        EXPECT_EQ(DXAppData::sharedData().currentLibrary()->packageFolder(), elsewhere);
    } else {
        ASSERT_OK(files::rename(elsewhere, package, files::IfExists::Fail));
        openLibrary(library);
    }
    listAssetsByName(1);
    EXPECT_THAT(assetNames(), ElementsAre("Beach"));
    EXPECT_EQ(assets().first()->tags(), QStringList{"golden"});
    EXPECT_TRUE(contentOf(assets().first()->managedMasterPath()) == clip);
    EXPECT_THAT(DXLibraryManager::sharedManager().localLibraries(), testing::SizeIs(1));
    EXPECT_TRUE(contentOf(source) == clip);
    EXPECT_THAT(takeAlerts(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Each, APackageTakenAway, testing::Values(Away::Renamed, Away::Removed),
                         [](const auto& away) { return away.param == Away::Renamed ? "Renamed" : "Removed"; });

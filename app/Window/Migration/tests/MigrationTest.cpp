/*
 * Runs the database migration through its panel on two made-up libraries, with the test's own
 * clock deciding when time passes. The helper writes the packages and the library list the
 * migration reads; the test then checks that the work waits for the sheet, that the caller goes on
 * only after the full bar has been seen, and what is left in each package.
 */
#include "app/Window/Migration/DXDBMigrationPanel.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "controls/Indicators.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "tests/windows/WindowTest.h"

using client::DXCorvixUtil::dbFolderWithPackageFolder;
using support::waitUntil;
namespace corvix = client::DXCorvixUtil;

namespace {

using Migration = support::WindowTest;

/// Libraries of an earlier version, whose databases lie in their packages.
QStringList addOldLibraries(const QStringList& names)
{
    QStringList packages;
    QVariantList entries;
    for (const QString& name : names) {
        const QString package = support::scratchPath(name + ".trovane");
        const QString database = paths::join(dbFolderWithPackageFolder(package), name);
        EXPECT_OK(files::makeFolder(database));
        EXPECT_OK(files::write(paths::join(database, "collection-0.wt"), "records"));
        EXPECT_OK(files::write(paths::join(database, "mongod.lock"), ""));
        entries << QVariantMap{{"dbname", name}, {"name", name}, {"packagefolder", package}, {"type", 0}};
        packages << package;
    }
    // The list's folder may not exist in the scratch area, and the write below needs it.
    EXPECT_OK(files::makeFolder(paths::parent(corvix::localLibraryPlist())));
    EXPECT_OK(plist::write(corvix::localLibraryPlist(), QVariantMap{{"library", entries}}));
    return packages;
}

TEST_F(Migration, TheSheetIsSeenWholeBeforeTheWorkAndWithItsFullBarAfter)
{
    const QStringList names{"north", "south"};
    const QStringList packages = addOldLibraries(names);
    QWidget window;
    support::showWindow(&window, {800, 560});
    bool proceeded = false;
    DXDBMigrationPanel::runIfNeeded(&window, [&] { proceeded = true; });
    DXProgressWindow* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = window.findChild<DXProgressWindow*>()) && sheet->isVisible(); }));
    // "south" is the second library listed, so its folder in the shared place is awaited as the
    // sign that the copying has got that far.
    const QString moved = paths::join(corvix::mongoDBFolder(), "south");
    // The wait is expected to time out: with the clock standing still, neither the copy nor the
    // callback may happen.
    EXPECT_FALSE(waitUntil([&] { return proceeded || files::exists(moved); }, 300ms)) << "a second first";

    Clock::advance(1s);
    const auto* bar = sheet->findChild<DXSlateAppProgressBar*>();
    // Both conditions are needed, as the folder can exist before the bar has reached its end.
    ASSERT_TRUE(waitUntil([&] { return files::exists(moved) && bar->floatValue() == 1; }));
    support::savePicture(sheet, "migration-full-bar");
    EXPECT_FALSE(proceeded) << "the full bar stays for a moment";
    Clock::advance(500ms);
    EXPECT_TRUE(waitUntil([&] { return proceeded; }));

    for (qsizetype index = 0; index < packages.size(); ++index) {
        const QString& package = packages[index];
        // An unreadable list gives an empty map here, so the comparison fails instead of the test
        // crashing.
        EXPECT_EQ(plist::readMap(paths::join(package, "library.plist")).valueOr({})["version"], "1.1");
        const QString kept = paths::join(dbFolderWithPackageFolder(package), names[index]);
        EXPECT_TRUE(files::exists(paths::join(kept, "collection-0.wt"))) << "the package keeps its own copy";
    }
}

} // namespace

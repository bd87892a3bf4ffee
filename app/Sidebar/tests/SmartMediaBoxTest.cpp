/*
 * Tests smart media boxes, the saved searches of the sidebar, from the sheet that edits them down
 * to the property list that stores them. The first test goes through the whole application; the
 * others use the shared manager and its list file directly. As load() reads that file again, the
 * boxes it leaves behind show what had really been saved.
 */
#include "app/Sidebar/DXSmartMediaBoxPanel.h"
#include "app/Sidebar/model/DXSmartMediaBoxManager.h"
#include "app/Sidebar/tests/SidebarFixture.h"
#include "app/browser/predicates/DXPredicateEditor.h"
#include "platform/DateNumber.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "workflow/SchemaKeys.h"

using namespace support;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

DXSmartMediaBoxManager& boxes()
{
    return DXSmartMediaBoxManager::sharedManager();
}

// Criteria with a single condition on the import date. Building expected and entered values here
// lets a test compare them as a whole.
DXSearchCriteria importedWithin(int count, RecentUnit unit)
{
    return {
        .conditions = {{.key = kDXSearchFieldImportDate, .date = {.recentlyValue = count, .recentlyOption = unit}}}};
}

// Makes the parent folder first, because some tests write the list before the manager has saved
// anything there.
QString listPath()
{
    const QString path = DXSmartMediaBoxManager::smartMediaBoxPath();
    required(files::makeFolder(paths::parent(path)));
    return path;
}

TEST_F(Sidebar, ABoxForTheLastThreeDaysIsSavedExportedAndImportedAgain)
{
    startWithLibrary();
    const auto daysAgo = [](int days) { return datenumber::fromDate(Clock::now().addDays(-days)); };
    // For the last three days the box should find 2: today, and recent with its 2 days. The 9 days
    // of old are too many, and trashed does not count. As today is a sound file, a video filter
    // that leaked into the box would lower the total.
    catalog().addAssets({{{"name", "today"}, {"fileext", "wav"}},
                         {{"name", "recent"}, {"importdate", daysAgo(2)}},
                         {{"name", "old"}, {"importdate", daysAgo(9)}},
                         {{"name", "trashed"}, {"trash", true}}});
    choose(catalog().project());
    click(&view(), "video"); // This filter must not reach the box.

    runCommand(CommandId::NewSmartMediaBox);
    auto* sheet = waitForWindow<DXSmartMediaBoxPanel>();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(findControl<QPushButton>(sheet, "OK")->isEnabled());
    fill(sheet, "Name", "Last 3 Days");
    sheet->findChild<DXPredicateEditor*>()->setCriteria(importedWithin(3, RecentUnit::Days));
    savePicture(sheet, "smart-media-box");
    click(sheet, "OK");
    ASSERT_TRUE(waitUntil([] { return selected().is<DXSmartMediaBox>(); }));
    EXPECT_EQ(found(), 2);

    const QString file = scratchPath("boxes.smbox");
    // The file is named before the command runs, so that the answer is ready when the file is
    // asked for.
    presenter.willChoose({file});
    chooseFromMenu(selected(), "Export");
    ASSERT_TRUE(waitUntil([&] { return files::exists(file); }));
    chooseFromMenu(selected(), "Delete");
    ASSERT_TRUE(waitUntil([] { return selected().isEvent(EventType::AllMedia); }));
    EXPECT_THAT(rowsOf(section(SectionType::SmartMediaBoxes)), IsEmpty());

    // Importing the same file twice must still leave a single box.
    for (int time = 0; time < 2; ++time) {
        presenter.willChoose({file});
        runCommand(CommandId::ImportMediaBox);
        settle();
    }
    ASSERT_THAT(rowsOf(section(SectionType::SmartMediaBoxes)), ElementsAre("Last 3 Days"));
    choose(boxes().smartMediaBoxes().first());
    EXPECT_EQ(found(), 2);

    chooseFromMenu(selected(), "Edit");
    sheet = waitForWindow<DXSmartMediaBoxPanel>();
    // Two weeks are 14 days, which now takes in the asset of 9 days, so the total rises from 2 to
    // 3.
    sheet->findChild<DXPredicateEditor*>()->setCriteria(importedWithin(2, RecentUnit::Weeks));
    click(sheet, "OK");
    EXPECT_TRUE(waitUntil([] { return found() == 3; }));
}

TEST(SmartMediaBoxes, AnOldListGainsTheHourUnitOnce)
{
    // In a list of the old form, the unit written here as Hours has to be read as Days. The second
    // pass loads again and must still give 3 days, so the conversion may not be applied twice. The
    // entry without criteria is dropped, which leaves one box.
    const QVariantMap old{{"name", "Old"}, {"criteria", importedWithin(3, RecentUnit::Hours).criteriaDictionary()}};
    ASSERT_OK(plist::write(listPath(), QVariantList{old, QVariantMap{{"name", "No criteria"}}}));

    for (int time = 0; time < 2; ++time) {
        ASSERT_TRUE(boxes().load());
        ASSERT_EQ(boxes().smartMediaBoxes().size(), 1);
        EXPECT_EQ(DXSearchCriteria::criteriaWithCriteria(boxes().smartMediaBoxes()[0]->criteriaDictionary),
                  importedWithin(3, RecentUnit::Days));
    }
}

TEST(SmartMediaBoxes, AnUnreadableListIsSetAsideBeforeTheNextSave)
{
    ASSERT_OK(files::write(listPath(), "<plist> half a file"));
    EXPECT_FALSE(boxes().load());
    // This save would overwrite the damaged list, so its content has to be found afterwards,
    // unchanged, in a file beside it.
    ASSERT_OK(boxes().addSmartMediaBox(DXSmartMediaBox::smartMediaBoxWithName("New")));

    const QFileInfoList aside = QDir(paths::parent(listPath())).entryInfoList({"smartMediaBox*damaged*"});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(contentOf(aside[0].filePath()), "<plist> half a file");
}

TEST(SmartMediaBoxes, ChangesAreSavedOrDoNotHappen)
{
    for (const char* name : {"A", "B", "C"})
        ASSERT_OK(boxes().addSmartMediaBox(DXSmartMediaBox::smartMediaBoxWithName(name)));
    // The target position counts the row being moved: A goes in front of C, at position 2 of A, B,
    // C, which gives B, A, C.
    ASSERT_OK(boxes().moveItem(boxes().smartMediaBoxes()[0], 2));
    ASSERT_TRUE(boxes().load());

    ASSERT_OK(files::remove(listPath()));
    // A folder with something in it now occupies the path of the list, so saving must fail. Both
    // changes then have to report failure and leave names and order in memory as they were.
    ASSERT_OK(files::makeFolder(listPath() + "/in the way"));
    const SmartMediaBoxPtr first = boxes().smartMediaBoxes()[0];
    EXPECT_FALSE(boxes().modifySmartMediaBox(first, "Renamed", {}));
    EXPECT_FALSE(boxes().removeSmartMediaBox(first));

    QStringList names;
    for (const SmartMediaBoxPtr& box : boxes().smartMediaBoxes())
        names << box->name;
    EXPECT_THAT(names, ElementsAre("B", "A", "C"));
}

} // namespace

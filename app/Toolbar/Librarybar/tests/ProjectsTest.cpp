/*
 * Tests projects and groups through the sheets and popovers that make, describe and pick them.
 * Each test opens a library, prepares its data through catalog() and then works the controls. The
 * outcome is checked on the model, such as a clip's project or a group's presence, or on what a
 * callback received, and changes that arrive later are waited for.
 */
#include "app/Toolbar/Librarybar/tests/LibrariesTest.h"
#include "app/Utils/Notifications.h"
#include "app/Window/Projects/DXProjectInfoPopup.h"
#include "app/Window/Projects/DXSelectProjectPopup.h"
#include "app/Window/Projects/NewProjectPanels.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXProject.h"
#include "platform/Texts.h"

using namespace client;
using namespace support;
using testing::HasSubstr;

namespace {

using Projects = LibrariesTest;

TEST_F(Projects, ANewOneGetsAFreeNameAndTheSelectedAssets)
{
    startWithLibrary();
    // The suggested name differs from a taken one only by case: "Untitled Project" and "Untitled
    // Project 1" are gone, but "untitled project 2" does not block "Untitled Project 2".
    for (const char* name : {"Untitled Project 1", "Untitled Project", "untitled project 2"})
        ASSERT_OK(catalog().library()->projectTree().addProjectWithName(name));
    const AssetList clips = catalog().addClips(2);
    ProjectPtr added;
    // The observer writes to added, which is declared before the listener so that it outlives it.
    const QObject listener;
    NOTI_PROJECT_ADDED.observe(&listener, [&](const ProjectPtr& project) { added = project; });

    beginNewProject(clips);
    auto* sheet = waitForWindow<NewNodePanel>();
    EXPECT_EQ(findControl<QLineEdit>(sheet)->text(), "Untitled Project 2");
    savePicture(sheet, "project-new");
    fill(sheet, "Name", "Project");
    click(sheet, "Create");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("project.message.exist"));
    // A refusal leaves Create as the name has it, for another try.
    EXPECT_TRUE(findControl<QPushButton>(sheet, "Create")->isEnabled());

    fill(sheet, "Name", "Interviews");
    click(sheet, "Create");
    ASSERT_TRUE(waitUntil([&] { return added != nullptr; }));
    EXPECT_EQ(clips.last()->project(), added);
}

TEST_F(Projects, AFailedMoveIsReportedAndTheGroupStays)
{
    startWithLibrary();
    // This clip belongs to a project of another library, so the group can be made but the move
    // into it fails.
    const AssetList foreign =
        catalog().addClips(1, required(catalog().createLibrary("Other")->projectTree().addProjectWithName("Far")));
    beginNewGroup(catalog().project(), foreign);
    click(waitForWindow<NewNodePanel>(), "Create");
    EXPECT_THAT(nextAlert(), HasSubstr("not all assets could be moved"));
    EXPECT_TRUE(catalog().project()->findGroupWithName("Untitled Group"));
}

TEST_F(Projects, ThePopoverCountsAndRenames)
{
    startWithLibrary();
    catalog().addClips(1);
    catalog().addClips(2, required(catalog().project()->addGroupWithName("Day 1")));
    // Made by another client, which names the project and no group.
    required(catalog().library()->postItems("assets/create", {QVariantMap{{"name", "Elsewhere"},
                                                                          {"project", catalog().project()->id()},
                                                                          {"masterpath", "/Media/Master/a.mov"}}}));
    DXProjectInfoPopup::popOverWithRelativeView(&window(), catalog().project(), {0, 200, 200, 24});
    auto* popup = waitFor<DXProjectInfoPopup>();
    // The project itself holds one clip from here and one from the other client, which makes 2.
    // The two in "Day 1" bring it to 4 once groups count too.
    waitFor<QLabel>("2 assets");
    EXPECT_TRUE(findControl<QLabel>(popup, "Project"));
    click(popup, "Count the assets of its groups too");
    EXPECT_TRUE(waitUntil([&] { return findControl<QLabel>(popup, "4 assets") != nullptr; }));
    savePicture(&window(), "project-info");

    enter(popup, "Name", " ");
    EXPECT_EQ(findControl<QLineEdit>(popup)->text(), "Project");
    fill(popup, "Name", "Harbour");
    // Closing the popover has to save the name that was filled in.
    EXPECT_TRUE(DXProjectInfoPopup::close());
    EXPECT_TRUE(waitUntil([&] { return catalog().project()->name() == "Harbour"; }));
}

TEST_F(Projects, ThePickerGivesTheChoiceOrElseThePreselection)
{
    startWithLibrary();
    const ProjectPtr group = required(catalog().project()->addGroupWithName("Day 1"));
    const auto pick = [&](const ProjectPtr& preselected, const QString& button) {
        // The optional tells a callback that has not come yet from one that came with null, which
        // the last case expects.
        std::optional<ProjectPtr> chosen;
        DXSelectProjectPopup::popOverWithRelativeView(waitFor<QAbstractButton>("Switch Library"), preselected,
                                                      [&](const ProjectPtr& node) { chosen = node; });
        auto* picker = waitFor<DXSelectProjectPopup>();
        auto* tree = findControl<QTreeView>(picker);
        // The first row under the first project is "Day 1", so the group is selected even when
        // Cancel is pressed and must then be ignored.
        tree->setCurrentIndex(tree->model()->index(0, 0, tree->model()->index(0, 0)));
        savePicture(&window(), "project-picker");
        click(picker, button);
        EXPECT_TRUE(waitUntil([&] { return chosen.has_value(); }));
        return chosen.value_or(nullptr);
    };
    EXPECT_EQ(pick(nullptr, "Select"), group);
    EXPECT_EQ(pick(catalog().project(), "Cancel"), catalog().project());
    EXPECT_EQ(pick(nullptr, "Cancel"), nullptr);
}

} // namespace

/*
 * Takes workflows from the editor to their finished jobs, working the windows as a user would and
 * checking the stored file, the catalogue and the job queue. A workflow is built in the editor or
 * written to the file, then attached to a project by a drag or to an asset directly, and the jobs
 * that follow are watched in the popover. To catch a transcode while it runs, a script stands in
 * for FFmpeg and waits for a gate file; it has to be set up before the application starts. The
 * dialog tests at the end need no library and open their windows on their own, one of them against
 * a local transfer server.
 */
#include "app/Utils/Commands.h"
#include "app/Utils/EncoderPreferences.h"
#include "app/workflows/editor/DXWorkflowChooseFormatWindowController.h"
#include "app/workflows/editor/DXWorkflowConnectToServerWindowController.h"
#include "app/workflows/editor/DXWorkflowPanel.h"
#include "app/workflows/editor/DXWorkflowPredicateEditor.h"
#include "app/workflows/editor/DXWorkflowWindowController.h"
#include "app/workflows/editor/RemoteFolderBrowser.h"
#include "app/workflows/jobs/DXComponentCellView.h"
#include "app/workflows/tests/WorkflowsTest.h"
#include "catalog-client/AssetWorkflows.h"
#include "catalog-client/DXWorkflowGroupManager.h"
#include "tests/transfer/TestTransferServer.h"
#include "workflow/DXSearchCriteria.h"
#include "workflow/DXSqlite.h"
#include "workflow/DXWorkflowUtil.h"
#include "workflow/SchemaKeys.h"

#include <QTest>

using namespace support;
using Type = DXWorkflowAction::Type;
using Editor = DXWorkflowWindowController;
using ServerDialog = DXWorkflowConnectToServerWindowController;
using FormatDialog = DXWorkflowChooseFormatWindowController;

namespace {

// Builds a new object from the file at each call, so a check sees what has been saved and not what
// a window still holds.
DXWorkflowCriteria storedWorkflows()
{
    return required(DXWorkflowCriteria::criteriaWithWorkflowFilePath(DXWorkflowUtil::workflowPlist()));
}

// Stores the workflow with default search conditions and returns it with its ID, which the tests
// need to attach it or to compare against.
DXWorkflowObject storeWorkflow(const QString& name, const QList<DXWorkflowAction>& actions)
{
    DXWorkflowObject workflow = DXWorkflowObject::workflowWithName(name);
    workflow.conditions = DXSearchCriteria().criteriaDictionary();
    workflow.actions = actions;
    required(storedWorkflows().addWorkflowObject(workflow));
    return workflow;
}

// Fills in the account alone. Protocol and start path stay as the dialog has them, so a test can
// set those once and call this again with another password.
void fillIn(ServerDialog* dialog, const transfer::Account& account)
{
    fill(dialog, "Server", account.host);
    fill(dialog, "Port", QString::number(account.port));
    fill(dialog, "User Name", account.userName);
    fill(dialog, "Password", account.password);
}

// The three pointers below are null until openPanel() has run; the drag and attach helpers rely on
// the outline and can't be used before.
class Workflows : public AppTest {
protected:
    void openPanel()
    {
        runCommand(CommandId::Workflows);
        panel = waitForWindow<DXWorkflowPanel>();
        list = findControl<QTreeView>(panel, "All Workflows");
        outline = findControl<QTreeView>(panel, "Projects");
        settle();
    }

    // Sends the events of a drag straight to the outline's viewport: enter, move, drop. The source
    // is a parameter because it matters: from the list a workflow is attached, from the outline it
    // is moved.
    void dragOntoProject(const QTreeView* from, const QString& workflow, const QString& project) const
    {
        // The model hands over ownership of the data, while the events merely point to it, so it
        // has to outlive them.
        const std::unique_ptr<QMimeData> data(from->model()->mimeData({rowCalled(from, workflow)}));
        const QPoint at = outline->visualRect(rowCalled(outline, project)).center();
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
        for (QEvent* event : std::initializer_list<QEvent*>{&enter, &move, &drop})
            QApplication::sendEvent(outline->viewport(), event);
        EXPECT_TRUE(drop.isAccepted());
    }

    // Waits until the file and the outline agree. The ids are compared in order, the outline by
    // its number of rows. An empty list stands for a project with nothing attached, since value()
    // gives an empty list for a project that isn't in the map.
    bool comesToAttach(const client::ProjectPtr& project, const QStringList& workflowIDs) const
    {
        return waitUntil([&] {
            const auto stored = DXWorkflowCriteria::criteriaWithPackageFolder(catalog().library()->packageFolder());
            return stored->projectReferences().value(project->id()) == workflowIDs &&
                   outline->model()->rowCount(rowCalled(outline, project->name())) == workflowIDs.size();
        });
    }

    /// Has transcodes wait at their end until the file that this names exists.
    static QString holdTranscodes()
    {
        // The engine runs the first FFmpeg on the path; the one set in the preferences switches the fallback on. The
        // gate holds only the transcodes into a "Masters" folder, not the clips that the test makes.
        const QString gate = scratchPath("gate");
        // Looked up before the path is changed; afterwards the search would find the script, which
        // would then call itself.
        const QString real = QStandardPaths::findExecutable("ffmpeg");
        // The script runs the real program first and leaves with its status if that fails.
        // Arguments without "/Masters/" end it at once with success. Otherwise the output is
        // complete, but the script looks every 0.1 seconds for the gate file. It also gives up
        // when the script itself is gone, so clearing away the test's folder ends a process still
        // waiting.
        const QString script =
            makeFile("bin/ffmpeg", "#!/bin/sh\n'" + real.toUtf8() +
                                       "' \"$@\" || exit\ncase \"$*\" in *'/Masters/'*) ;; *) exit 0 ;; "
                                       "esac\nuntil [ -e '" +
                                       gate.toUtf8() + "' ] || [ ! -e \"$0\" ]; do sleep 0.1; done\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::ExeOwner);
        // Put in front, so that this script is the first match on the path.
        qputenv("PATH", QFile::encodeName(paths::parent(script)) + ':' + qgetenv("PATH"));
        preferences::ffmpegLocation.set(script);
        return gate;
    }

    /// Opens the job popover, and gives its transcode row once that shows progress.
    DXComponentCellView* waitForTranscodeRow()
    {
        // The command toggles the popover, so it has to be closed when this is called.
        runCommand(CommandId::ShowBackgroundJobs);
        DXComponentCellView* row = nullptr;
        const bool showsProgress = waitUntil(
            [&] {
                // Keeps the first row found and searches again on the next poll while there is
                // none, as the popover may not have opened yet.
                for (const QWidget* shown : visibleWindows())
                    row = row ? row : findControl<DXComponentCellView>(shown, "Transcode");
                const auto* progress = row ? findControl<QLabel>(row, "Progress") : nullptr;
                return progress && progress->text().endsWith('%');
            },
            90s);
        // Null when no percentage appeared in time, so callers have to check it.
        return showsProgress ? row : nullptr;
    }

    // An empty list doesn't count as finished, because the jobs may be added some time after the
    // import. If the time runs out, the failure is recorded and the last state read is returned.
    static QList<client::DXWorkflowItem> finishedJobsOf(const client::AssetPtr& asset)
    {
        QList<client::DXWorkflowItem> jobs;
        EXPECT_TRUE(waitUntil(
            [&] {
                jobs = client::AssetWorkflows(asset).loadWorkflowItems();
                return !jobs.isEmpty() && client::DXWorkflowGroupManager::isFinishedWorkflowItems(jobs);
            },
            90s));
        return jobs;
    }

    DXWorkflowPanel* panel = nullptr;
    QTreeView* list = nullptr;
    QTreeView* outline = nullptr;
};

// Builds three actions that depend on their order: tag, transcode, upload. Holding the transcode
// at its end shows that the first is done and the third hasn't begun.
TEST_F(Workflows, OneBuiltInTheEditorAndDraggedOntoAProjectRunsInOrderOnImport)
{
    const TestTransferServer server("ftp");
    ASSERT_OK(files::makeFolder(server.folder() + "/Dailies"));
    // Comes before the start, so that the application runs with the changed path.
    const QString gate = holdTranscodes();
    startWithLibrary();
    openPanel();
    savePicture(panel, "workflow-panel-empty");
    click(panel, "New Workflow");
    auto* editor = waitForWindow<Editor>();
    click(editor, "OK");
    EXPECT_EQ(presenter.takeAlert(), "Input a workflow name.");
    fill(editor, "Name", "Dailies");
    // Looked up at each use, because adding an action makes another row the last one.
    const auto lastRow = [&] { return editor->findChildren<DXWorkflowPredicateEditorRowTemplate*>().last(); };

    pick(lastRow(), "Action", "Add Tags");
    settle();
    fill(lastRow(), {}, "dailies");

    click(lastRow(), "Add an Action");
    pick(lastRow(), "Action", "Transcode");
    pick(lastRow(), "Encoding Format", "Choose…");
    auto* format = waitForWindow<FormatDialog>();
    pick(format, "Format", "Apple ProRes 422 HQ");
    // The folder has to be called "Masters": the script recognises the transcodes to hold by that
    // part of the path.
    fill(format, "Output Path", makeFolder("Masters"));
    closeWith(format, "OK");

    click(lastRow(), "Add an Action");
    pick(lastRow(), "Action", "Upload to Server");
    pick(lastRow(), "Server", "Other…");
    auto* dialog = waitForWindow<ServerDialog>();
    fillIn(dialog, server.account());
    savePicture(dialog, "workflow-server");
    click(dialog, "Connect");
    auto* browser = waitForWindow<RemoteFolderBrowser>();
    auto* folders = findControl<QTreeView>(browser);
    folders->setCurrentIndex(rowCalled(folders, "Dailies"));
    savePicture(browser, "workflow-server-folders");
    click(browser, "Select");
    // The server reaches the row after the folder browser has closed, so the text is waited for.
    ASSERT_TRUE(waitUntil([&] { return findControl<QComboBox>(lastRow(), "Server")->currentText().contains("ftp:"); }));
    savePicture(editor, "workflow-editor");
    closeWith(editor, "OK");

    dragOntoProject(list, "Dailies", "Project");
    ASSERT_TRUE(comesToAttach(catalog().project(), {storedWorkflows().allWorkflows().value(0).ID}));
    savePicture(panel, "workflow-panel");
    closeWith(panel, "Done");

    const client::AssetPtr asset = catalog().importFiles({testmedia::makeClip("Beach.mp4")}).first();
    DXComponentCellView* row = waitForTranscodeRow();
    ASSERT_TRUE(row);
    EXPECT_TRUE(findControl<QLabel>(row, "Apple ProRes 422 HQ"));
    EXPECT_EQ(commands::state(CommandId::ShowBackgroundJobs).title, "Hide Background Jobs");
    // The transcode is still held at this point. The tag is there already and the server's folder
    // is empty, which is the order the workflow lays down.
    EXPECT_THAT(assetsOf(catalog().library()).first()->tags(), testing::ElementsAre("dailies"));
    EXPECT_THAT(*files::list(server.folder() + "/Dailies"), testing::IsEmpty());
    settle();
    savePicture(row->window(), "workflow-jobs");

    // Creating the file opens the gate; its content doesn't matter.
    ASSERT_OK(files::write(gate, {}));
    QStringList done;
    // A job that failed puts its error message in the list instead of its action, so a mismatch
    // shows the reason.
    for (const client::DXWorkflowItem& job : finishedJobsOf(asset))
        done << (job.jobStatus == JobStatus::Done ? job.action : job.errorMessage);
    EXPECT_THAT(done, testing::ElementsAre("addtags", "highres transcoding", "upload"));
    // Beach.mp4 was imported, but Beach.mov arrives: the upload takes the transcoded file. The
    // codec tag and the comparison of contents confirm it.
    const QString uploaded = server.folder() + "/Dailies/Beach.mov";
    EXPECT_EQ(testmedia::ffprobeStream(uploaded, "video")["codec_tag_string"], "apch");
    EXPECT_EQ(contentOf(uploaded), contentOf(scratchPath("Masters/Beach.mov")));
    EXPECT_TRUE(waitUntil([&] { return row->jobID().isEmpty(); }));

    quit();
    // Searched after quitting, when the application has written its files. Hidden files and
    // subfolders are included, both in the application's home and in the test's folder, and the
    // server's password must not turn up in them.
    for (const QString& root : {qEnvironmentVariable("TROVANE_HOME"), scratchPath(".")}) {
        for (QDirIterator file(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); file.hasNext();)
            EXPECT_FALSE(files::read(file.next()).valueOr({}).contains(server.account().password.toUtf8()))
                << qPrintable(file.filePath());
    }
}

TEST_F(Workflows, ARunningJobCanBeCancelledInThePopover)
{
    // The gate's path is dropped on purpose: it is not opened in this test, so the transcode can't
    // finish normally before it is cancelled.
    holdTranscodes();
    const QString output = makeFolder("Masters");
    const DXWorkflowObject workflow = storeWorkflow(
        "Encode", {{.actionType = Type::Encoding, .selectedFormat = {"H.264", "H264", "mov", output, 5, 0}}});
    startWithLibrary();
    const client::AssetPtr asset = catalog().importFiles({testmedia::makeClip("Beach.mp4")}).first();
    // Adds the workflow to the asset directly, so no project or drag is needed to start the job.
    client::AssetWorkflows(asset).addWorkflowWithID(workflow.ID);
    DXComponentCellView* row = waitForTranscodeRow();
    ASSERT_TRUE(row);
    click(row, "Cancel This Job");
    // A cancelled job is stored as failed, and its output must be gone from the folder, although
    // the real program had already written it when the script began to wait.
    EXPECT_EQ(finishedJobsOf(asset).value(0).jobStatus, JobStatus::Failed);
    EXPECT_THAT(*files::list(output), testing::IsEmpty());
    // The second use of the command closes the popover, and the menu title changes back.
    runCommand(CommandId::ShowBackgroundJobs);
    EXPECT_EQ(commands::state(CommandId::ShowBackgroundJobs).title, "Show Background Jobs");
}

TEST_F(Workflows, ThePopoverShowsEveryCopyThatRunsSideBySideAndCountsThoseThatWait)
{
    startWithLibrary();
    // No workflow is stored, so the import brings no copy jobs of its own to disturb the count.
    const client::AssetPtr asset = catalog().importFiles({testmedia::makeClip("Beach.mp4")}).first();
    DXSqlite& queue = DXSqlite::sharedInstance();
    QStringList running;
    // Taken as a worker with lanes takes them, in one step, so that the copy worker finds none of them.
    ASSERT_OK(queue.inOneStep([&] {
        // Adds a copy job that the test itself plays the worker for. With a previous job given it
        // has to wait for that one. A failed insert gives an empty id.
        const auto add = [&](const QString& output, const QString& after = {}) {
            const DXJobItem job{.jobType = JobType::Copy,
                                .action = jobaction::kCopy,
                                .assetID = asset->id(),
                                .dbName = catalog().library()->dbName(),
                                .input = "planned",
                                .output = scratchPath(output),
                                .prevJobID = after};
            return queue.addJob(job, "run").valueOr({});
        };
        running = {add("Deliveries/Beach.mp4"), add("Backup/Beach.mp4")};
        add("Later/Beach.mp4", running.first());
        // Takes as many jobs as there are ids in the list, two here. The third can't be among
        // them, because the job before it hasn't finished.
        for (int lane = 0; lane < running.size(); ++lane)
            EXPECT_TRUE(queue.requestJobWithType(JobType::Copy).valueOr(std::nullopt));
    }));

    runCommand(CommandId::ShowBackgroundJobs);
    // Collects the copy rows that can be seen in the open windows. Rows hidden after their job
    // ended still exist as children, so they have to be left out by their visibility.
    const auto copyRows = [&] {
        QList<DXComponentCellView*> rows;
        for (const QWidget* shown : visibleWindows()) {
            for (DXComponentCellView* row : shown->findChildren<DXComponentCellView*>())
                if (row->isVisibleTo(shown) && isCalled(row, "Copy"))
                    rows << row;
        }
        return rows;
    };
    const auto shownJobs = [&] {
        QStringList jobs;
        for (const DXComponentCellView* row : copyRows())
            jobs << row->jobID();
        return jobs;
    };
    // Compares ids and order at once: the popover has to list the jobs as they were added.
    ASSERT_TRUE(waitUntil([&] { return shownJobs() == running; })) << qPrintable(shownJobs().join(' '));
    // The number that wait belongs to the kind and not to a lane, so it stands in the first row
    // alone.
    EXPECT_TRUE(findControl<QLabel>(copyRows().first(), "1 waiting"));
    EXPECT_FALSE(findControl<QLabel>(copyRows().last(), "1 waiting"));
    settle();
    savePicture(copyRows().first()->window(), "workflow-jobs-lanes");

    // Nobody else holds these jobs, so the test has to report their end itself.
    for (const QString& job : running)
        ASSERT_OK(queue.reportResultWithJobID(job, JobType::Copy, false, {}, "stopped"));
    // The expected list has one entry, an empty id: the first row of a kind stays visible without
    // a job, while the second has to disappear.
    EXPECT_TRUE(waitUntil([&] { return shownJobs() == QStringList{QString()}; })) << qPrintable(shownJobs().join(' '));
}

TEST_F(Workflows, ThePanelAttachesMovesCopiesAndRemoves)
{
    const QString red = storeWorkflow("Red", {{.actionType = Type::ColorLabel, .color = 1}}).ID;
    startWithLibrary();
    const client::ProjectPtr first = catalog().project();
    const client::ProjectPtr second = required(catalog().library()->projectTree().addProjectWithName("Second"));
    openPanel();

    dragOntoProject(list, "Red", "Project");
    ASSERT_TRUE(comesToAttach(first, {red}));
    // Dropped on the project that already has it, and then on the other one. A drag within the
    // outline moves, so "Second" ends up with the workflow and "Project" with none.
    dragOntoProject(outline, "Red", "Project");
    dragOntoProject(outline, "Red", "Second");
    ASSERT_TRUE(comesToAttach(second, {red}));
    ASSERT_TRUE(comesToAttach(first, {}));
    // A selection that mixes a workflow with a project gives no drag data at all.
    EXPECT_FALSE(outline->model()->mimeData({rowCalled(outline, "Red"), rowCalled(outline, "Second")}));

    // The current row decides which project the new workflow is attached to.
    outline->setCurrentIndex(rowCalled(outline, "Project"));
    click(panel, "New Workflow for This Project");
    auto* editor = waitForWindow<Editor>();
    fill(editor, "Name", "Own");
    closeWith(editor, "OK");
    ASSERT_TRUE(comesToAttach(first, {storedWorkflows().allWorkflows().last().ID}));
    outline->setCurrentIndex(rowCalled(outline, "Own"));
    click(panel, "Detach from the Project");
    ASSERT_TRUE(comesToAttach(first, {}));

    // The shortcuts need the focus, and a widget gets that only in the active window, so the
    // activation is waited for first.
    panel->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == panel; }));
    list->setFocus();
    list->selectAll();
    QTest::keySequence(list, QKeySequence::Copy);
    QTest::keySequence(list, QKeySequence::Paste);
    // The list holds Red and Own in rows 0 and 1. Both are copied, so Red Copy comes to row 2 and
    // Own Copy to row 3.
    EXPECT_EQ(rowCalled(list, "Own Copy").row(), 3);
    list->selectionModel()->select(rowCalled(list, "Red"), QItemSelectionModel::ClearAndSelect);
    click(panel, "Delete Workflows");
    // Deleting a workflow also has to take it from the project that uses it. Of the four workflows
    // three are left.
    EXPECT_TRUE(comesToAttach(second, {}));
    EXPECT_EQ(storedWorkflows().allWorkflows().size(), 3);
}

TEST_F(Workflows, EditingKeepsEverySettingAndAFailedSaveKeepsTheEditorOpen)
{
    const QString path = DXWorkflowUtil::workflowPlist();
    // One action of each of six types, with its settings filled in, so that a value lost on the
    // way through the editor shows in the comparison of dictionaries.
    DXWorkflowObject workflow = storeWorkflow(
        "All", {{.actionType = Type::Copy, .selectedCopyOutputPath = "/media/Backup"},
                {.actionType = Type::ColorLabel, .color = 4},
                {.actionType = Type::AddTags, .tags = "one,two words"},
                {.actionType = Type::RemoveTags, .tags = "three"},
                {.actionType = Type::FileTransfer,
                 .selectedServer = {"Post", "host", "sftp", "sftp://host/in", "me", 22, "/in"}},
                {.actionType = Type::Encoding, .selectedFormat = {"H.264", "H264", "mov", "/out", 5, 3, 1280, 720}}});
    auto* editor = new Editor(workflow);
    editor->begin(nullptr);
    // The assignment inside the call also renames the expected workflow, which is compared with
    // the stored one below.
    fill(editor, "Name", workflow.name = "Renamed");
    savePicture(editor, "workflow-editor-all");

    // The file is kept aside and a folder takes its place, so that saving fails without the stored
    // workflows being lost.
    ASSERT_OK(files::rename(path, path + ".kept", files::IfExists::Fail));
    ASSERT_OK(files::makeFolder(path));
    click(editor, "OK");
    EXPECT_TRUE(presenter.takeAlert().startsWith(LocalizedString("workflow.message.cant.save")));
    ASSERT_OK(files::remove(path));
    ASSERT_OK(files::rename(path + ".kept", path, files::IfExists::Fail));
    // The editor is still open after the failure and saves on the second try. It must replace the
    // workflow under its ID and not add another, so the count stays at one.
    closeWith(editor, "OK");
    EXPECT_EQ(storedWorkflows().allWorkflows().size(), 1);
    EXPECT_EQ(storedWorkflows().allWorkflows().value(0).dictionary(), workflow.dictionary());

    // An action that can't be read must not cost the others.
    const QByteArray before = contentOf(path);
    // Gives the second action a type that the editor can't show. Saving is refused as a whole, and
    // the file has to stay the same byte for byte.
    workflow.actions[1].actionType = Type::None;
    editor = new Editor(workflow);
    editor->begin(nullptr);
    click(editor, "OK");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("workflow.error.unknownaction", "Renamed"));
    closeWith(editor, "Cancel");
    EXPECT_EQ(contentOf(path), before);

    // A copy to no folder is said before it is saved, and saved only when the user wants it so.
    workflow.actions = {{.actionType = Type::Copy}, {.actionType = Type::ColorLabel, .color = 2}};
    editor = new Editor(workflow);
    editor->begin(nullptr);
    savePicture(editor, "workflow-editor-copy-no-folder");
    // This answer serves the first question alone. For the second click nothing is queued, and the
    // save goes ahead after the same warning.
    presenter.willAnswer(AlertButton::Cancel);
    click(editor, "OK");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("workflow.message.copy.no.folder"));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(contentOf(path), before);
    click(editor, "OK");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("workflow.message.copy.no.folder"));
    EXPECT_TRUE(waitUntil([&] { return storedWorkflows().allWorkflows().value(0).actions == workflow.actions; }));
}

TEST_F(Workflows, ADamagedFileIsSetAsideBeforeASave)
{
    // Not a readable list, so the save has to keep these bytes under another name before it writes
    // its own.
    ASSERT_OK(files::write(DXWorkflowUtil::workflowPlist(), "damaged"));
    auto* editor = new Editor;
    editor->begin(nullptr);
    fill(editor, "Name", "New");
    closeWith(editor, "OK");
    // Two alerts come from one save, and their order counts: first the question about the copy
    // without a folder, then the note that the damaged file was set aside.
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("workflow.message.copy.no.folder")) << "Its first action";
    EXPECT_THAT(presenter.takeAlert().toStdString(), testing::HasSubstr("workflow.plist.damaged-"));
    EXPECT_EQ(setAsideContentOf(DXWorkflowUtil::workflowPlist()), "damaged");
    EXPECT_EQ(storedWorkflows().allWorkflows().size(), 1);
}

TEST_F(Workflows, StartUpShiftsTheUnitsOfOldCreationDateConditionsOnce)
{
    // Builds the file with a given unit in the first condition; the other three must stay as they
    // are. They differ from it in the third value, in having no unit, and in the field they
    // search. The workflow "Bare" has no conditions at all and has to come through unharmed.
    const auto fileWithUnit = [](int unit) {
        const QVariantList slices{makeCriteriaSlice(kDXSearchFieldCreateDate, {"date", "equals", 0, 3, unit}),
                                  makeCriteriaSlice(kDXSearchFieldCreateDate, {"date", "equals", 1, 3, 0}),
                                  makeCriteriaSlice(kDXSearchFieldCreateDate, {"date", "equals", 0, 3}),
                                  makeCriteriaSlice(kDXSearchFieldImportDate, {"date", "equals", 0, 3, 0})};
        const QVariantMap conditions{{"SearchCriteria", QVariantMap{{"CriteriaSlices", slices}}}};
        const QVariantList workflows{QVariantMap{{"conditions", conditions}}, QVariantMap{{"name", "Bare"}}};
        return QVariantMap{{"WorkflowCriteria", QVariantMap{{"workflows", workflows}}}};
    };
    ASSERT_OK(plist::write(DXWorkflowUtil::workflowPlist(), fileWithUnit(0)));
    start();
    // A second pass after the one at the start. The unit has to go from 0 to 1 and stay there,
    // which the version stored with the file lets it tell.
    DXWorkflowManager::checkMigration();
    QVariantMap expected = fileWithUnit(1);
    expected.insert("version", "1.0");
    // The bytes are compared, so a change to one of the other conditions would show as well.
    EXPECT_EQ(contentOf(DXWorkflowUtil::workflowPlist()), plist::serialize(expected));
}

using Dialogs = WindowTest;

// Goes through the refusals first: an unconfirmed host key, then a wrong password, then the right
// one in the same dialog.
TEST_F(Dialogs, AnSFTPServerMustBeTrustedAndTakeThePassword)
{
    const TestTransferServer server("sftp");
    transfer::Account account = server.account();
    auto* dialog = new ServerDialog({.protocol = "sftp"});
    std::optional<TransferServer> chosen;
    // Runs when the dialog is done, so the value stays empty through the failed attempts.
    dialog->begin(nullptr, [&](int) { chosen = dialog->chosenServer(); });
    account.password = "wrong";
    fillIn(dialog, account);
    fill(dialog, "Start Path", "/");

    // Turns down the host key at the first attempt. The second click has to ask again, since a
    // refusal isn't remembered; this time the key is accepted and the password is what fails.
    presenter.willAnswer(AlertButton::Cancel);
    click(dialog, "Connect");
    EXPECT_TRUE(presenter.takeAlert().contains("SHA256:"));
    click(dialog, "Connect");
    EXPECT_TRUE(presenter.takeAlert().contains("SHA256:"));
    EXPECT_TRUE(presenter.takeAlert().startsWith(LocalizedString("FileTransfer.Failed", account.host)));

    ASSERT_OK(files::makeFolder(server.folder() + "/Post/Day 1"));
    fillIn(dialog, server.account());
    click(dialog, "Connect");
    auto* browser = waitForWindow<RemoteFolderBrowser>();
    auto* folders = findControl<QTreeView>(browser);
    folders->setCurrentIndex(rowCalled(folders, "Post"));
    // Opens the folder with the keyboard, so that its contents are fetched. The row found for "Day
    // 1" isn't used; the lookup is there to have it appear. "Post" stays current and is what gets
    // selected.
    QTest::keyClick(folders, Qt::Key_Right);
    rowCalled(folders, "Day 1");
    click(browser, "Select");
    ASSERT_TRUE(waitUntil([&] { return chosen.has_value(); }));
    EXPECT_EQ(chosen->startPath, "/Post");

    dialog = new ServerDialog(*chosen);
    dialog->begin(nullptr);
    // The password reaches the new dialog some time after it opens, so the field is polled.
    EXPECT_TRUE(
        waitUntil([&] { return findControl<QLineEdit>(dialog, "Password")->text() == server.account().password; }));
    closeWith(dialog, "Cancel");
}

TEST_F(Dialogs, AFormatNeedsAFolderAndAWholeSize)
{
    // A size that is no preset, to see that the dialog gives back a custom format unchanged when
    // nothing is touched.
    const EncodingFormat custom{"H.264", "H264", "mov", makeFolder("Out"), 5, 10, 2000, 1000};
    FormatDialog dialog(custom);
    showWindow(&dialog);
    savePicture(&dialog, "workflow-format");
    EXPECT_EQ(dialog.format(), custom);

    const QPushButton* ok = findControl<QPushButton>(&dialog, "OK");
    // Half a size is not accepted: without a width the format can't be confirmed. Picking a preset
    // fills in both values and enables the button again.
    fill(&dialog, "Width", "");
    EXPECT_FALSE(ok->isEnabled());
    pick(&dialog, "Resolution", "3840 × 2160");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(dialog.format().resolutionIndex, 6);
    EXPECT_EQ(dialog.format().height, 2160);
    // The path exists but is a file, so being there is not enough for an output folder.
    fill(&dialog, "Output Path", makeFile("plain"));
    EXPECT_FALSE(ok->isEnabled());
}

} // namespace

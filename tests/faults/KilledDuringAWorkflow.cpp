/*
 * Checks that a workflow of four jobs still ends well when one process is killed while it runs.
 * The fixture stores the workflow and its upload target, and the test imports a clip, starts the
 * workflow by its ID, kills the process that the parameter names and then opens the gate. Once the
 * jobs are finished it follows the bytes from source to managed master, and from transcode to copy
 * and upload.
 */
#include "app/Utils/EncoderPreferences.h"
#include "catalog-client/AssetWorkflows.h"
#include "catalog-client/DXWorkflowGroupManager.h"
#include "platform/FileTags.h"
#include "tests/faults/Faults.h"
#include "tests/transfer/TestTransferServer.h"
#include "workflow/DXSearchCriteria.h"
#include "workflow/DXWorkflowCriteria.h"
#include "workflow/DXWorkflowUtil.h"

namespace {

using Type = DXWorkflowAction::Type;

/// A workflow of a transcode, a copy, a colour label and an upload runs on an imported clip while one process is
/// killed. The transcode waits at its end for a gate, so that the kill finds the workflow under way.
class KilledDuringAWorkflow : public Faults, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // The gate and the stored workflow come before the base class's set-up, so that whatever
        // it starts finds both in place.
        useGatedTranscoder(gate);

        DXWorkflowObject made = DXWorkflowObject::workflowWithName("Dailies");
        made.conditions = DXSearchCriteria().criteriaDictionary();
        // The order counts: the test expects the jobs in this order, and the copy and the upload
        // to carry the transcoded file.
        made.actions = {
            {.actionType = Type::Encoding, .selectedFormat = {"H.264", "H264", "mov", makeFolder("Masters"), 5, 0}},
            {.actionType = Type::Copy, .selectedCopyOutputPath = makeFolder("Copies")},
            {.actionType = Type::ColorLabel, .color = int(ColorLabel::Green)},
            upload(),
        };
        auto stored = required(DXWorkflowCriteria::criteriaWithWorkflowFilePath(DXWorkflowUtil::workflowPlist()));
        required(stored.addWorkflowObject(made));
        workflow = made.ID;
        Faults::SetUp();
    }

    /// An action that sends the file to `server`.
    DXWorkflowAction upload() const
    {
        const transfer::Account& account = server.account();
        const TransferServer target{
            .server = account.host, .protocol = account.protocol, .userName = account.userName, .port = account.port};
        // An EXPECT, since an ASSERT can't stand in a function that returns a value.
        EXPECT_OK(target.storePassword(account.password));
        return {.actionType = Type::FileTransfer, .selectedServer = target};
    }

    // Each call builds a new AssetWorkflows, so a poll doesn't depend on an object kept from the
    // poll before.
    static QList<DXWorkflowItem> jobsOf(const AssetPtr& asset) { return AssetWorkflows(asset).loadWorkflowItems(); }

    const QString gate = scratchPath("gate");
    const TestTransferServer server{"ftp"};
    QString workflow;
};

} // namespace

TEST_P(KilledDuringAWorkflow, FinishesEveryJobAndLosesNoFile)
{
    const auto [source, clip, asset] = importShot();
    ASSERT_TRUE(asset);
    AssetWorkflows(asset).addWorkflowWithID(workflow);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto jobs = jobsOf(asset);
            return std::ranges::any_of(jobs, [](const auto& job) { return job.jobStatus == JobStatus::Working; });
        },
        90s));

    kill(GetParam());
    // The gate opens only after the kill. The other way round, the transcode could end before the
    // process is killed.
    ASSERT_OK(files::write(gate, {}));

    QList<DXWorkflowItem> jobs;
    ASSERT_TRUE(waitUntil(
        [&] {
            jobs = jobsOf(asset);
            // The count comes first, so that an empty or partial list isn't taken for a finished
            // workflow.
            return jobs.size() == 4 && DXWorkflowGroupManager::isFinishedWorkflowItems(jobs);
        },
        120s));
    QStringList ended;
    // A job that ended otherwise carries its error message beside its name, so the failed match
    // below shows the reason.
    for (const DXWorkflowItem& job : jobs)
        ended << (job.jobStatus == JobStatus::Done ? job.action : job.action + ": " + job.errorMessage);
    EXPECT_THAT(ended, ElementsAre("highres transcoding", "copy", "color", "upload"));

    // The jobs are the engine's: a catalog server that was killed may still be loading its libraries again.
    ASSERT_TRUE(waitUntil(
        [] {
            return DXSearchManager::sharedManager()
                .searchAssetWithLibrary(DXAppData::sharedData().currentLibrary(), Predicate(), 0, 1)
                .ok();
        },
        90s));
    // Compared inside EXPECT_TRUE, so that a mismatch doesn't print whole clips.
    EXPECT_TRUE(contentOf(source) == clip);
    const AssetPtr stored = assets().value(0);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(contentOf(stored->managedMasterPath()) == clip);
    // Each action works on what the one before made.
    const QString transcoded = scratchPath("Masters/Beach.mov");
    // The exact list also catches a partial or second file left behind by a job that ran again.
    EXPECT_THAT(*files::list(scratchPath("Masters")), ElementsAre("Beach.mov"));
    EXPECT_EQ(testmedia::ffprobeStream(transcoded, "video")["codec_name"], "h264");
    EXPECT_THAT(*files::list(scratchPath("Copies")), ElementsAre("Beach.mov"));
    EXPECT_TRUE(contentOf(scratchPath("Copies/Beach.mov")) == contentOf(transcoded));
    EXPECT_THAT(files::tags(scratchPath("Copies/Beach.mov")), testing::Contains("green"));
    EXPECT_TRUE(contentOf(server.folder() + "/Beach.mov") == contentOf(transcoded));
}

// The process names also serve as test names, so each must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Each, KilledDuringAWorkflow,
                         testing::Values("JobEngineWorker", "MasterTranscodeWorker", "CopyCoordinator",
                                         "CorvixMetadataWorker", "UploadWorker", "CorvixCatalogService",
                                         "CorvixDocumentServer"),
                         [](const auto& program) { return program.param; });

#include "app/Utils/AppProfile.h"
#include "app/Utils/EncoderPreferences.h"
#include "app/Utils/Preferences.h"
#include "app/workflows/watch-folders/DXWatchFolderManager.h"
#include "catalog-client/CorvixKit.h"
#include "catalog-client/DXWorkflowGroupManager.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "extension-variants/ExtensionProfile.h"
#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "service-links/agent-links/DXWorkflowEngineInterface.h"
#include "service-links/request/SharedPreferences.h"
#include "tests/faults/Faults.h"
#include "workflow/DXSearchCriteria.h"
#include "workflow/DXWorkflowCriteria.h"

namespace {

using Type = DXWorkflowAction::Type;
constexpr int kClips = 6;

/// When the program is killed: a condition on what it has done so far.
struct Moment {
    const char* name;
    bool (*hasCome)(const QStringList& masters, bool isTranscoding);
};

/// The program itself, as a process, imports what arrives in a watch folder into a project whose workflow transcodes
/// and copies each new clip, and is killed on the way. The transcodes wait at their end for a gate.
class KilledApplication : public Faults, public testing::WithParamInterface<Moment> {
protected:
    void SetUp() override
    {
        Faults::SetUp();
        useGatedTranscoder(gate, transcoding);

        DXWorkflowObject made = DXWorkflowObject::workflowWithName("Dailies");
        made.conditions = DXSearchCriteria().criteriaDictionary();
        made.actions = {
            {.actionType = Type::Encoding, .selectedFormat = {"H.264", "H264", "mov", makeFolder("Masters"), 5, 0}},
            {.actionType = Type::Copy, .selectedCopyOutputPath = makeFolder("Copies")},
        };
        auto stored = required(DXWorkflowCriteria::criteriaWithPackageFolder(catalog().library()->packageFolder()));
        required(stored.addWorkflowObject(made, catalog().project()->id()));
        ASSERT_OK(sharedPreferences::settings().setValue(sharedPreferences::kRunWorkflowWatchFolder, 1));

        dbName = catalog().library()->dbName();
        package = catalog().library()->packageFolder();
        inbox = makeFolder("Inbox");
        const DXWatchFolder folder{inbox, dbName, catalog().project()->id()};
        quit();
        // The link of this process's application to the engine stays, and starts a new engine each time the sweep
        // below ends one. A few starts that end so, and it closes for good: the jobs asked through it would then
        // never be known. It has no more work here; the program's engine is asked through a link of the test's own.
        client::CorvixKit::sharedInstance().workflowEngineInterface().connection().invalidate();
        // Unlike a real process, this one goes on, and so would the agents that its application started: the
        // program is to start its own. A client of this process that loses its service as it goes starts it again,
        // and that one starts its agents, so the sweep goes on until it finds none.
        ASSERT_TRUE(waitUntil(
            [] {
                const QList<int> found = homeProcesses();
                for (const int id : found)
                    ::kill(id, SIGTERM);
                return found.isEmpty();
            },
            60s));
        // Written only now, so that only the program watches it.
        preferences::watchFolderIntervalsMode.set(0);
        preferences::currentLibraryID.set(dbName);
        ASSERT_OK(
            plist::write(DXWatchFolderManager::watchFolderPlistPath(), QVariantList{folder.watchFolderDictionary()}));
    }

    void TearDown() override
    {
        if (program)
            program->stop(60s);
    }

    /// Starts the program, and waits until its catalog server serves the library.
    void startProgram()
    {
        program = required(Process::start(
            {.program = folders::program("TrovaneDesk"), .environment = {{"QT_QPA_PLATFORM", "offscreen"}}}));
        auto& manager = client::DXLibraryManager::sharedManager();
        ASSERT_TRUE(waitUntil(
            [&] {
                if (!extension::joinApplication())
                    return false;
                manager.loadAllLibraries();
                library = manager.libraryForDBName(dbName);
                return library && library->post("assets/search", {{"page", 0}, {"limit", 1}}).ok();
            },
            90s))
            << "The program did not start";
    }

    /// The files in the library's master folders, hidden ones included.
    QStringList masterFiles() const
    {
        QStringList found;
        QDirIterator files(package + "/Media/Master", QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
            found << files.next();
        found.sort();
        return found;
    }

    AssetList stored() const
    {
        return required(DXSearchManager::sharedManager().searchAssetWithLibrary(library, Predicate(), 0, 100)).result;
    }

    /// The jobs of an asset, as the program's engine holds them; none while it can't be asked.
    QList<DXWorkflowItem> jobsOf(const AssetPtr& asset)
    {
        if (!engine)
            engine = std::make_unique<DXWorkflowEngineInterface>();
        QList<DXWorkflowItem> items;
        const auto jobs = engine->connection().call(DXWorkflowEngine::searchWorkflowWithAssetID, {asset->id(), dbName});
        for (const QVariant& job : jobs.valueOr({})) {
            if (const auto item = DXWorkflowItem::workflowItemWithDictionary(job.toMap()))
                items.append(*item);
        }
        return items;
    }

    static QStringList filesIn(const QString& folder)
    {
        QStringList names;
        QDirIterator found(folder, QDir::Files | QDir::Hidden);
        while (found.hasNext())
            names << found.nextFileInfo().fileName();
        names.sort();
        return names;
    }

    const QString gate = scratchPath("gate");
    const QString transcoding = scratchPath("transcoding");
    QString dbName, package, inbox;
    std::unique_ptr<Process> program;
    LibraryPtr library;
    std::unique_ptr<DXWorkflowEngineInterface> engine;
};

} // namespace

TEST_P(KilledApplication, LeavesNoServiceAndFinishesTheImportAndTheJobsOnTheNextStart)
{
    startProgram();
    const QByteArray clip = contentOf(testmedia::makeClip("clip.mov"));
    QStringList names;
    for (int number = 0; number < kClips; ++number) {
        names << QString("Take %1.mov").arg(number);
        const QString arriving = makeFile("arriving/" + names.last(), clip);
        ASSERT_OK(files::rename(arriving, paths::join(inbox, names.last()), files::IfExists::Fail));
    }
    ASSERT_TRUE(waitUntil([&] { return GetParam().hasCome(masterFiles(), files::exists(transcoding)); }, 120s));
    program->sendSignal(SIGKILL);
    EXPECT_EQ(std::exchange(program, nullptr)->wait(60s), 128 + SIGKILL);

    // A service ends with its parent.
    EXPECT_TRUE(waitUntil([] { return strayProcesses().isEmpty(); }, 60s)) << qPrintable(strayProcesses().join(' '));

    ASSERT_OK(files::write(gate, {}));
    startProgram();
    const auto jobsHaveEnded = [&] {
        const AssetList assets = stored();
        if (assets.size() + filesIn(inbox + "/failed").filter(QRegularExpression("mov$")).size() < kClips)
            return false;
        return std::ranges::all_of(assets, [&](const AssetPtr& asset) {
            const auto jobs = jobsOf(asset);
            return jobs.size() == 2 && DXWorkflowGroupManager::isFinishedWorkflowItems(jobs);
        });
    };
    ASSERT_TRUE(waitUntil(jobsHaveEnded, 120s))
        << stored().size() << " assets; masters: " << qPrintable(masterFiles().join(", "))
        << "; set aside: " << qPrintable(filesIn(inbox + "/failed").join(", "));

    // Each clip is an asset with its whole master, or is set aside with a note that says why.
    const AssetList assets = stored();
    QStringList arrived;
    QStringList recorded;
    for (const AssetPtr& asset : assets) {
        arrived << paths::fileName(asset->managedMasterPath());
        recorded << asset->managedMasterPath();
        EXPECT_TRUE(contentOf(asset->managedMasterPath()) == clip) << qPrintable(asset->managedMasterPath());
        for (const DXWorkflowItem& job : jobsOf(asset))
            EXPECT_EQ(job.jobStatus, JobStatus::Done) << qPrintable(job.action + ": " + job.errorMessage);
    }
    for (const QString& failed : filesIn(inbox + "/failed").filter(QRegularExpression("mov$"))) {
        arrived << failed;
        EXPECT_TRUE(contentOf(inbox + "/failed/" + failed) == clip);
        EXPECT_TRUE(files::exists(inbox + "/failed/" + failed + ".log"));
    }
    arrived.sort();
    EXPECT_EQ(arrived, names);
    recorded.sort();
    // No master without its record: a file there that nobody can find is lost.
    EXPECT_EQ(masterFiles(), recorded);

    // No partial file where a whole one is expected.
    QStringList transcoded = filesIn(scratchPath("Masters"));
    QStringList copied = filesIn(scratchPath("Copies"));
    EXPECT_EQ(transcoded.size(), assets.size()) << qPrintable(transcoded.join(", "));
    EXPECT_EQ(copied, transcoded);
    for (const QString& name : copied)
        EXPECT_TRUE(contentOf(scratchPath("Copies/" + name)) == contentOf(scratchPath("Masters/" + name)));

    program->sendSignal(SIGTERM);
    EXPECT_EQ(std::exchange(program, nullptr)->wait(60s), 0);
    EXPECT_TRUE(waitUntil([] { return strayProcesses().isEmpty(); }, 60s)) << qPrintable(strayProcesses().join(' '));
}

INSTANTIATE_TEST_SUITE_P(
    Each, KilledApplication,
    testing::Values(Moment{"DuringTheImport", [](const QStringList& masters, bool) { return masters.size() >= 3; }},
                    Moment{"DuringTheWorkflow", [](const QStringList&, bool isTranscoding) { return isTranscoding; }}),
    [](const auto& moment) { return std::string(moment.param.name); });

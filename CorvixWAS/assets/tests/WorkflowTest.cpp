/*
 * Checks that an import queues the workflow of its own project, and that the password of a
 * transfer reaches no file on the disk. The test stores a chain of four actions for project P,
 * imports one file into Q and one into P, and reads the queued jobs back through the catalog.
 */
#include "CorvixWAS/assets/tests/AssetTest.h"
#include "platform/PropertyList.h"
#include "workflow/DXSearchCriteria.h"
#include "workflow/DXSqlite.h"
#include "workflow/DXWorkflowCriteria.h"

using Workflows = AssetTest;

namespace {

constexpr auto kTransferPassword = "open-sesame-4711";

DXWorkflowObject deliveryWorkflow()
{
    using Type = DXWorkflowAction::Type;
    DXWorkflowAction copy, color, transfer, tag;
    copy.actionType = Type::Copy;
    copy.selectedCopyOutputPath = support::makeFolder("delivery");
    color.actionType = Type::ColorLabel;
    color.color = 1;
    transfer.actionType = Type::FileTransfer;
    transfer.selectedServer = TransferServer::fromDictionary({{"name", "Client"},
                                                              {"server", "127.0.0.1"},
                                                              {"protocol", "FTP"},
                                                              {"URL", "ftp://127.0.0.1/in"},
                                                              {"username", "ada"},
                                                              {"port", 21}});
    // The password is set on the server object by itself and is no part of the dictionary above.
    transfer.selectedServer.unsavedPassword = kTransferPassword;
    tag.actionType = Type::AddTags;
    tag.tags = "sent";

    DXWorkflowObject workflow = DXWorkflowObject::workflowWithName("Deliver");
    // The conditions keep their defaults, so in this test the project alone decides which import
    // starts the chain.
    workflow.conditions = DXSearchCriteria().criteriaDictionary();
    workflow.actions = {copy, color, transfer, tag};
    return workflow;
}

} // namespace

TEST_F(Workflows, AnImportQueuesItsProjectsChainWithoutThePassword)
{
    ASSERT_OK(
        plist::write(library.file("Project/project.plist"), Map{{"projects", List{Map{{"id", "P"}, {"name", "P"}}}}}));
    Result<DXWorkflowCriteria> rules = DXWorkflowCriteria::criteriaWithPackageFolder(library.packageFolder);
    ASSERT_OK(rules);
    ASSERT_OK(rules->addWorkflowObject(deliveryWorkflow(), "P"));

    const auto jobIDsOf = [&](const QString& id) {
        QStringList ids;
        for (const QVariant& job : catalog.get(library.path("assets/" + id + "/workflows"))["workflows"].toList())
            ids.append(job.toMap()["jobid"].toString());
        return ids;
    };
    EXPECT_EQ(jobIDsOf(importCopy("other.txt", {{"project", "Q"}, {"importer", "Mac"}})), QStringList());
    // The jobs are read without waiting, so they have to be queued by the time the import returns.
    const QStringList jobs = jobIDsOf(importCopy("a.txt", {{"project", "P"}, {"importer", "Mac"}}));
    ASSERT_EQ(jobs.size(), 4);
    QStringList predecessors;
    for (const QString& job : jobs)
        predecessors.append((*DXSqlite::sharedInstance().jobWithID(job))->prevJobID);
    // The copy waits for nothing and the label for the copy. The transfer and the tags both wait
    // for the label, so the tags don't wait for the transfer.
    EXPECT_EQ(predecessors, (QStringList{"", jobs[0], jobs[1], jobs[1]}));

    for (const QString& folder : {qEnvironmentVariable("TROVANE_HOME"), library.packageFolder}) {
        // Hidden files are left out of a listing unless asked for, and the password could be in
        // one of them too.
        for (QDirIterator file(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); file.hasNext();)
            EXPECT_FALSE(files::read(file.next()).valueOr({}).contains(kTransferPassword))
                << qPrintable(file.filePath());
    }
}

/*
 * Loads the workflows and each project's list of workflow IDs from two property lists, edits them
 * in memory and writes them back. The references hold bare IDs, so one may be listed with no
 * workflow behind it, and lookups have to allow for that. Methods that change something edit the
 * lists first and then save, mostly through synchronize(), which writes the references before the
 * workflows. Loading stops at the first failure and then hands out no object, so a save starts
 * from lists that were read completely.
 */
#include "workflow/DXWorkflowCriteria.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Texts.h"
#include "platform/Values.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Vocabulary.h"
#include "workflow/DXWorkflowUtil.h"

#include <QSet>

namespace {

const QString kRootKey = QStringLiteral("WorkflowCriteria");
const QString kWorkflowsKey = QStringLiteral("workflows");
const QString kReferencesKey = QStringLiteral("references");
const QString kDamagedFileKey = QStringLiteral("damagedfile");
const QString kFileVersion = QStringLiteral("1.0");

// The path goes into the details under its own key, which is how damagedFileOf() tells this error
// from others with the same domain and code.
Error damagedFile(const QString& path)
{
    return {kDXCorvixServiceErrorDomain,
            ErrorCodeInvalidFile,
            LocalizedString("workflow.error.damagedfile", path),
            {{kDamagedFileKey, path}}};
}

Error indexOutOfRange(qsizetype index)
{
    logLine("There is no workflow at index %ld.", index);
    return corvixError(ErrorCodeInvalidParameter);
}

/// The value below a file's root. It is missing where the file or the key is, and otherwise must be of its kind.
Result<QVariant> readSection(const QString& path, const QString& key, bool (*isOfKind)(const QVariant&))
{
    const auto file = plist::readMapOrEmpty(path);
    // Only an error of the property list domain counts as damage. Any other keeps its own cause,
    // and the caller is not told that the file is damaged.
    if (!file)
        return file.error().domain == plist::kErrorDomain ? damagedFile(path) : file.error();
    const QVariant root = file->value(kRootKey, QVariantMap());
    // A missing key gives an invalid value, which passes the check below; the callers' toList() or
    // toMap() then makes it an empty collection.
    const QVariant section = root.toMap().value(key);
    if (!values::isMap(root) || (section.isValid() && !isOfKind(section)))
        return damagedFile(path);
    return section;
}

// Takes the IDs from the first level of the list and does not descend into the entries. A missing
// project file gives an empty set, with which loadReferences() keeps no references.
Result<QSet<QString>> topLevelProjectIDs(const QString& packageFolder)
{
    const auto file = plist::readMapOrEmpty(paths::join(packageFolder, "Project", kDXCorvixProjectFileName));
    RETURN_IF_FAILED(file);
    QSet<QString> ids;
    for (const QVariant& project : file->value("projects").toList())
        ids.insert(project.toMap().value(kDXProjectID).toString());
    return ids;
}

} // namespace

Result<DXWorkflowCriteria> DXWorkflowCriteria::criteriaWithRefFile(const QString& referenceFilePath,
                                                                   const QString& workflowFilePath)
{
    DXWorkflowCriteria criteria;
    criteria.m_referenceFilePath = referenceFilePath;
    criteria.m_workflowFilePath = workflowFilePath;
    Result<> loaded = criteria.loadWorkflows();
    // An empty path leaves the references empty, and writeToReferenceFile() takes the same empty
    // path as the sign to write nothing.
    if (loaded && !referenceFilePath.isEmpty())
        loaded = criteria.loadReferences();
    if (!loaded) {
        logLine("%@", loaded.error());
        return loaded.error();
    }
    return criteria;
}

Result<DXWorkflowCriteria> DXWorkflowCriteria::criteriaWithPackageFolder(const QString& packageFolder)
{
    return criteriaWithRefFile(DXWorkflowUtil::workflowRefPlistWithPackageFolder(packageFolder),
                               DXWorkflowUtil::workflowPlist());
}

Result<DXWorkflowCriteria> DXWorkflowCriteria::criteriaWithWorkflowFilePath(const QString& workflowFilePath)
{
    return criteriaWithRefFile({}, workflowFilePath);
}

QString DXWorkflowCriteria::damagedFileOf(const Error& error)
{
    return error.details.value(kDamagedFileKey).toString();
}

Result<> DXWorkflowCriteria::loadWorkflows()
{
    const auto stored = readSection(m_workflowFilePath, kWorkflowsKey, values::isList);
    RETURN_IF_FAILED(stored);
    for (const QVariant& entry : stored->toList()) {
        const auto workflow = DXWorkflowObject::workflowWithDictionary(entry.toMap());
        // One unreadable entry fails the whole load. If it were skipped, the next save would write
        // the shorter list over the file and lose it.
        if (!workflow)
            return damagedFile(m_workflowFilePath);
        m_workflows.append(*workflow);
    }
    return {};
}

Result<> DXWorkflowCriteria::loadReferences()
{
    const auto stored = readSection(m_referenceFilePath, kReferencesKey, values::isMap);
    RETURN_IF_FAILED(stored);
    // Goes up two levels, from Package/Folder/File to Package, so the reference file has to lie
    // exactly one folder deep in the package.
    const auto projectIDs = topLevelProjectIDs(paths::parent(paths::parent(m_referenceFilePath)));
    RETURN_IF_FAILED(projectIDs);
    const QVariantMap references = stored->toMap();
    for (auto entry = references.begin(); entry != references.end(); ++entry) {
        // This comes before the project check, so a value of the wrong kind fails the load even
        // when its project is gone.
        if (!values::isList(entry.value()))
            return damagedFile(m_referenceFilePath);
        // The references left out here stay in the file until the next change is saved.
        if (projectIDs->contains(entry.key()))
            m_references.insert(entry.key(), entry.value().toStringList());
    }
    return {};
}

std::optional<DXWorkflowObject> DXWorkflowCriteria::workflowForID(const QString& workflowID) const
{
    const qsizetype index = indexOfWorkflow(workflowID);
    return index < 0 ? std::nullopt : std::optional(m_workflows[index]);
}

qsizetype DXWorkflowCriteria::indexOfWorkflow(const QString& workflowID) const
{
    // When an ID occurs twice, the first workflow wins, here and in each method that looks one up
    // by ID.
    const auto found = std::ranges::find(m_workflows, workflowID, &DXWorkflowObject::ID);
    return found == m_workflows.end() ? -1 : found - m_workflows.begin();
}

QList<DXWorkflowObject> DXWorkflowCriteria::workflowsForProject(const QString& projectID) const
{
    QList<DXWorkflowObject> attached;
    for (const QString& workflowID : m_references.value(projectID)) {
        // removeWorkflow() clears only the loaded library's references, so another library's file
        // can still list a workflow that is gone. Such an ID is passed over.
        if (auto workflow = workflowForID(workflowID)) {
            // The tag is set on a copy; the stored workflow keeps its own.
            workflow->tag = projectID;
            attached.append(*workflow);
        }
    }
    return attached;
}

bool DXWorkflowCriteria::existWorkflow(const QString& workflowID, const QString& projectID) const
{
    return m_references.value(projectID).contains(workflowID);
}

Result<> DXWorkflowCriteria::addWorkflow(const QString& workflowID, const QString& projectID)
{
    if (workflowID.isEmpty() || projectID.isEmpty())
        return corvixError(ErrorCodeInvalidParameter);
    // Attaching a workflow again keeps its place in the running order, yet both files are still
    // written.
    if (!existWorkflow(workflowID, projectID))
        m_references[projectID].append(workflowID);
    return synchronize();
}

Result<> DXWorkflowCriteria::removeWorkflow(const QString& workflowID, const QString& projectID)
{
    if (!existWorkflow(workflowID, projectID))
        return {};
    m_references[projectID].removeAll(workflowID);
    return synchronize();
}

Result<> DXWorkflowCriteria::removeWorkflowInAllProjects(const QString& workflowID)
{
    // Iterating a QMap yields its values, here by reference, so the lists are changed in place. A
    // project whose list becomes empty keeps its entry.
    for (QStringList& workflowIDs : m_references)
        workflowIDs.removeAll(workflowID);
    return synchronize();
}

Result<> DXWorkflowCriteria::addWorkflowObject(const DXWorkflowObject& workflow)
{
    // The ID is not checked here, so the caller has to bring a new one. The references don't
    // change, so only the workflow file is written.
    m_workflows.append(workflow);
    return writeToWorkflowFile();
}

Result<> DXWorkflowCriteria::addWorkflowObject(const DXWorkflowObject& workflow, const QString& projectID)
{
    // For a known ID the stored workflow stays as it is, and the one passed in serves only for its
    // ID.
    if (indexOfWorkflow(workflow.ID) < 0)
        m_workflows.append(workflow);
    return addWorkflow(workflow.ID, projectID);
}

Result<> DXWorkflowCriteria::insertWorkflowObject(const DXWorkflowObject& workflow, qsizetype index)
{
    // An index equal to the size is allowed and appends. With three workflows, 0 to 3 are valid
    // here but only 0 to 2 in replaceAtIndex().
    if (index < 0 || index > m_workflows.size())
        return indexOutOfRange(index);
    m_workflows.insert(index, workflow);
    return synchronize();
}

Result<> DXWorkflowCriteria::replaceAtIndex(qsizetype index, const DXWorkflowObject& workflow)
{
    if (index < 0 || index >= m_workflows.size())
        return indexOutOfRange(index);
    m_workflows[index] = workflow;
    return synchronize();
}

Result<> DXWorkflowCriteria::replaceWithWorkflowObject(const DXWorkflowObject& workflow)
{
    const qsizetype index = indexOfWorkflow(workflow.ID);
    // An unknown ID counts as success, and nothing is written.
    return index < 0 ? Result<>() : replaceAtIndex(index, workflow);
}

Result<> DXWorkflowCriteria::removeWorkflow(const QString& workflowID)
{
    if (const qsizetype index = indexOfWorkflow(workflowID); index >= 0)
        m_workflows.removeAt(index);
    // Runs even when no workflow had the ID, which clears leftover references. It also saves the
    // removal above, so both changes go out in one save.
    return removeWorkflowInAllProjects(workflowID);
}

Result<> DXWorkflowCriteria::synchronize()
{
    // Both writes are tried even if the first fails. When both fail, the caller gets the
    // references' error and the other one is only logged.
    const Result<> references = writeToReferenceFile();
    const Result<> workflows = writeToWorkflowFile();
    return references ? workflows : references;
}

Result<QVariantMap> DXWorkflowCriteria::workflowDictionary() const
{
    QVariantList stored;
    for (const DXWorkflowObject& workflow : m_workflows) {
        const auto dictionary = workflow.dictionary();
        // A workflow that can't be converted fails the whole save, so the file keeps its old
        // content instead of losing that workflow.
        if (!dictionary)
            return Error{kDXCorvixServiceErrorDomain, ErrorCodeConvertData,
                         LocalizedString("workflow.error.unknownaction", workflow.name)};
        stored.append(*dictionary);
    }
    return QVariantMap{{kDXVersionInfo, kFileVersion}, {kRootKey, QVariantMap{{kWorkflowsKey, stored}}}};
}

Result<> DXWorkflowCriteria::savePasswords()
{
    for (DXWorkflowObject& workflow : m_workflows) {
        for (DXWorkflowAction& action : workflow.actions) {
            RETURN_IF_FAILED(action.selectedServer.saveUnsavedPassword());
            // Cleared only once it is stored. If a later password fails, those before it are done
            // and the rest stay in memory for the next save.
            action.selectedServer.unsavedPassword.clear();
        }
    }
    return {};
}

Result<> DXWorkflowCriteria::writeToWorkflowFile()
{
    const auto write = [this]() -> Result<> {
        // The conversion comes first because it changes nothing: when it fails, neither the
        // credential store nor the file has been touched.
        const auto root = workflowDictionary();
        RETURN_IF_FAILED(root);
        RETURN_IF_FAILED(savePasswords()); // the old file may hold the only copy of one
        return plist::write(m_workflowFilePath, *root);
    };
    const Result<> written = write();
    if (!written)
        logLine("Failed to write workflow criteria. (%@)", written.error());
    return written;
}

Result<> DXWorkflowCriteria::writeToReferenceFile() const
{
    if (m_referenceFilePath.isEmpty())
        return {};
    QVariantMap references;
    for (auto entry = m_references.begin(); entry != m_references.end(); ++entry)
        references.insert(entry.key(), entry.value());
    const auto written =
        plist::write(m_referenceFilePath, QVariantMap{{kRootKey, QVariantMap{{kReferencesKey, references}}}});
    if (!written)
        logLine("Failed to write workflow reference criteria. (%@)", written.error());
    return written;
}

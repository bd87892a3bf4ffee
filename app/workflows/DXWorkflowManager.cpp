/*
 * Upgrades workflow files that carry no version, and gives callers access to the parsed criteria.
 * The migration edits the stored file as plain maps, whereas update loads criteria on a queue,
 * sets damaged files aside and then runs the caller's change. Saving is up to that change, as
 * update doesn't write the criteria itself.
 */
#include "app/workflows/DXWorkflowManager.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DamagedFiles.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/Texts.h"
#include "platform/Values.h"
#include "workflow/DXWorkflowUtil.h"
#include "workflow/SchemaKeys.h"
#include "workflow/SearchCondition.h"

namespace DXWorkflowManager {
namespace {

constexpr QStringView kSlicesPath = u"conditions.SearchCriteria.CriteriaSlices";
constexpr qsizetype kOperationIndex = 2;
constexpr qsizetype kUnitIndex = 4;

QVariantMap migratedSlice(QVariantMap slice)
{
    QVariantList shown = displayValuesOfSlice(slice);
    // Index 4 is read below, so at least five values are needed. Slices that don't match are
    // returned unchanged.
    if (keyOfSlice(slice) != kDXSearchFieldCreateDate || shown.size() <= kUnitIndex ||
        values::toInteger(shown[kOperationIndex]) != static_cast<int>(DateOperation::Recently))
        return slice;
    // With hours now in first place, each older unit moves up by one: a stored 0, for days,
    // becomes 1. A second run would shift it again, which the version mark prevents.
    shown[kUnitIndex] = values::toInteger(shown[kUnitIndex]) + 1;
    slice.insert("displayValues", shown);
    return slice;
}

QVariant migratedWorkflow(const QVariant& stored)
{
    QVariantMap workflow = stored.toMap();
    QVariantList slices = values::atPath(workflow, kSlicesPath).toList();
    if (slices.isEmpty())
        return stored;
    for (QVariant& slice : slices) {
        if (values::isMap(slice))
            slice = migratedSlice(slice.toMap());
    }
    values::setAtPath(workflow, kSlicesPath, slices);
    return workflow;
}

Result<DXWorkflowCriteria> load(const QString& packageFolder)
{
    auto criteria = files::isFolder(packageFolder)
                        ? DXWorkflowCriteria::criteriaWithPackageFolder(packageFolder)
                        : DXWorkflowCriteria::criteriaWithWorkflowFilePath(DXWorkflowUtil::workflowPlist());
    // Empty after a success, and also for an error that no damaged file caused. Both go straight
    // to the caller.
    const QString damaged = criteria ? QString() : DXWorkflowCriteria::damagedFileOf(criteria.error());
    if (damaged.isEmpty())
        return criteria;

    damagedfiles::watch(); // which tells the user
    // A file that can't be moved away ends the recursion with an error, since the next load would
    // only meet it again.
    RETURN_IF_FAILED(files::setAside(damaged));
    return load(packageFolder); // The other file may be damaged too.
}

} // namespace

void checkMigration()
{
    const QString path = DXWorkflowUtil::workflowPlist();
    if (!files::exists(path))
        return;
    Result<QVariantMap> file = plist::readMap(path);
    if (!file)
        return logLine("Can't load Workflow file. File is unknown. (%@)", path);
    if (file->contains("version"))
        return;

    // Added even if there proves to be nothing to migrate, and written together with the shifted
    // units.
    file->insert("version", "1.0");
    migrationForHoursWithDictionary(*file);
    if (const Result<> written = plist::write(path, *file); !written)
        return logLine("Can't write the migrated workflows : %@", written.error());
    logLine("Workflow was migrated successfully.");
}

void migrationForHoursWithDictionary(QVariantMap& file)
{
    constexpr QStringView kWorkflowsPath = u"WorkflowCriteria.workflows";
    if (!file.contains("WorkflowCriteria"))
        return logLine("Workflow plist workflowCriteria dictionary is nil.");
    const QVariant stored = values::atPath(file, kWorkflowsPath);
    if (!values::isList(stored))
        return logLine("Workflow plist workflows array is nil.");

    QVariantList workflows = stored.toList();
    std::ranges::transform(workflows, workflows.begin(), migratedWorkflow);
    values::setAtPath(file, kWorkflowsPath, workflows);
}

void update(const QString& packageFolder, Change change, const QObject* context,
            Completion<DXWorkflowCriteria> completion)
{
    // One queue serves all callers, so two changes can't overlap and undo each other's edits.
    static dispatch::Queue requests;
    const auto work = [packageFolder, change = std::move(change)]() -> Result<DXWorkflowCriteria> {
        auto criteria = load(packageFolder);
        // A failed change hands on its error in place of criteria that may be half changed.
        if (criteria && change)
            RETURN_IF_FAILED(change(*criteria));
        return criteria;
    };
    requests.run(context, work, std::move(completion));
}

} // namespace DXWorkflowManager

/*
 * Builds the paths of the two workflow property lists and reads loosely typed values as booleans.
 */
#include "workflow/DXWorkflowUtil.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Values.h"
#include "service-links/request/DXBookmarkUtil.h"

namespace DXWorkflowUtil {
namespace {

QString inWorkflowFolder(const QString& name)
{
    const QString folder = paths::join(DXBookmarkUtil::preferenceFolder(), "Workflow");
    // A failure is logged and the path is returned all the same, so a returned path is no proof
    // that the folder exists.
    if (const auto made = files::makeFolder(folder); !made)
        logLine("%@", made.error());
    return paths::join(folder, name);
}

} // namespace

QString workflowPlist()
{
    return inWorkflowFolder("workflow.plist");
}

QString workflowRefPlistWithPackageFolder(const QString& packageFolder)
{
    return paths::join(packageFolder, "Workflow/workflows.plist");
}

bool boolValueFromObject(const QVariant& object)
{
    return values::toBool(object);
}

} // namespace DXWorkflowUtil

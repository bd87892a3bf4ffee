#pragma once

#include "workflow/DXWorkflowCriteria.h"

#include <functional>

class QObject;

/// The application's way to the workflow files.
namespace DXWorkflowManager {

/// Brings a workflow file without a version up to date. Waits for the disk.
void checkMigration();

/// Such a file counts the units of "created in the last…" from days; now they begin with hours.
void migrationForHoursWithDictionary(QVariantMap& file);

using Change = std::function<Result<>(DXWorkflowCriteria&)>;

/// Reads the files afresh, applies `change` (which may be empty) and hands over what they then hold. Requests run in
/// the background, in the order made. Without a package only the workflows themselves are read. A damaged file is set
/// aside first, and the user is told where it went.
void update(const QString& packageFolder, Change change, const QObject* context,
            Completion<DXWorkflowCriteria> completion);

} // namespace DXWorkflowManager

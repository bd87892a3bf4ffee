#pragma once

#include "platform/Result.h"

/// The key under which the application keeps the user's own encoding formats.
inline const QString kDXWorkflowEncodingCustomFormatList = QStringLiteral("DXWorkflowEncodingCustomFormatList");

/// The settings of the workflow editor ("workflowPreference.plist"). Every call reads the file afresh.
namespace DXWorkflowDefaults {

/// Missing when the key was never set or the file can't be read.
QVariant objectForKey(const QString& key);

Result<> setObject(const QVariant& value, const QString& key);
Result<> removeObjectForKey(const QString& key);
Result<> removeAllObjects();

} // namespace DXWorkflowDefaults

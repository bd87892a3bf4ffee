#pragma once

#include <QVariant>

/// Where workflows are kept.
namespace DXWorkflowUtil {

/// The workflows of this computer. Their folder is made when missing.
QString workflowPlist();

/// Which workflows a library has attached to its projects.
QString workflowRefPlistWithPackageFolder(const QString& packageFolder);

/// True for a true boolean, a number other than 0, and a text that reads as "yes", "true" or such a number.
bool boolValueFromObject(const QVariant& object);

} // namespace DXWorkflowUtil

/*
 * Keeps preferences as keys and values in one property list, with nothing held in memory between
 * calls. A read loads the file, and a change loads it, edits the map and writes it whole.
 */
#include "workflow/DXWorkflowDefaults.h"

#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "workflow/DXWorkflowUtil.h"

namespace DXWorkflowDefaults {
namespace {

const QString kRootKey = QStringLiteral("preferences");

Result<> change(const std::function<void(QVariantMap&)>& edit)
{
    const QString path = DXWorkflowUtil::workflowPreferencePlist();
    const auto file = plist::readMapOrSetAside(path);
    // A failed read ends the change before the edit runs, so nothing is written.
    RETURN_IF_FAILED(file);
    QVariantMap preferences = file->value(kRootKey).toMap();
    edit(preferences);
    const auto written = plist::write(path, QVariantMap{{kRootKey, preferences}});
    if (!written)
        logLine("Failed to write workflow preferences file at %@", path);
    return written;
}

} // namespace

QVariant objectForKey(const QString& key)
{
    const auto file = plist::readMapOrEmpty(DXWorkflowUtil::workflowPreferencePlist());
    if (!file)
        logLine("%@", file.error());
    // An unreadable file gives the same invalid value as a missing key; only the log tells them
    // apart.
    return file.valueOr({}).value(kRootKey).toMap().value(key);
}

Result<> setObject(const QVariant& value, const QString& key)
{
    return change([&](QVariantMap& preferences) { preferences.insert(key, value); });
}

Result<> removeObjectForKey(const QString& key)
{
    return change([&](QVariantMap& preferences) { preferences.remove(key); });
}

Result<> removeAllObjects()
{
    return change([](QVariantMap& preferences) { preferences.clear(); });
}

} // namespace DXWorkflowDefaults

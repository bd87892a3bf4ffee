#include "platform/Settings.h"

#include "platform/FileDescriptor.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Identifiers.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"

namespace {

/// Differs whenever the file was replaced.
QByteArray stateOf(const QString& path)
{
    const Result<files::Attributes> file = files::attributes(path);
    if (!file)
        return "missing";
    return QByteArray::number(file->fileNumber) + '/' + QByteArray::number(file->modifiedNanoseconds) + '/' +
           QByteArray::number(file->size);
}

} // namespace

Settings::Settings(QString path) : m_path(std::move(path)) {}

QString Settings::pathForDomain(const QString& domain)
{
    return paths::join(folders::settings(), domain + ".plist");
}

void Settings::registerDefaults(const QVariantMap& defaults)
{
    const std::scoped_lock lock(m_mutex);
    m_defaults.insert(defaults);
}

QVariant Settings::value(const QString& key, const QVariant& fallback) const
{
    const std::scoped_lock lock(m_mutex);
    reloadIfChanged();
    return m_values.value(key, m_defaults.value(key, fallback));
}

bool Settings::contains(const QString& key) const
{
    return storedValues().contains(key);
}

QVariantMap Settings::storedValues() const
{
    const std::scoped_lock lock(m_mutex);
    reloadIfChanged();
    return m_values;
}

Result<> Settings::setValue(const QString& key, const QVariant& value)
{
    return setValues({{key, value}});
}

Result<> Settings::setValues(const QVariantMap& changes)
{
    const std::scoped_lock lock(m_mutex);
    RETURN_IF_FAILED(files::makeFolder(paths::parent(m_path)));
    const Result<FileDescriptor> otherProcesses =
        FileDescriptor::lock(paths::join(folders::runtime(), "settings-" + MD5String(m_path) + ".lock"));
    RETURN_IF_FAILED(otherProcesses);

    const Result<QVariantMap> stored = plist::readMapOrSetAside(m_path);
    RETURN_IF_FAILED(stored);
    QVariantMap changed = *stored;
    changed.insert(changes);
    changed.removeIf([](const auto& entry) { return !entry.value().isValid(); });
    if (changed != *stored)
        RETURN_IF_FAILED(plist::write(m_path, changed));
    m_loadedState.clear();
    return {};
}

void Settings::reloadIfChanged() const
{
    const QByteArray state = stateOf(m_path);
    if (state == m_loadedState)
        return;
    m_values = plist::readMap(m_path).valueOr({});
    m_loadedState = state;
}

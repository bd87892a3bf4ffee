#pragma once

#include "platform/Result.h"

#include <mutex>

/// Named values in a property-list file that several threads and processes may read and change.
/// Reads notice changes made by other processes; each change is saved at once.
class Settings {
public:
    explicit Settings(QString path);

    /// The file that holds the settings of a domain such as "com.ondrix.TrovaneDesk".
    static QString pathForDomain(const QString& domain);

    /// Values that answer for keys which were never set. They are not saved.
    void registerDefaults(const QVariantMap& defaults);

    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    bool contains(const QString& key) const; ///< Whether the key was set; a default does not count.
    QVariantMap storedValues() const;

    /// An invalid value removes the key.
    Result<> setValue(const QString& key, const QVariant& value);
    Result<> setValues(const QVariantMap& changes);

private:
    void reloadIfChanged() const;

    const QString m_path;
    QVariantMap m_defaults;
    mutable std::mutex m_mutex;
    mutable QVariantMap m_values;
    mutable QByteArray m_loadedState;
};

/*
 * Reads and writes preferences in one of two settings files. A read takes the profile's fixed
 * value first, then the stored one, then the profile's default; if all are missing, the typed
 * class supplies its fallback.
 */
#include "app/Utils/Preference.h"

#include "app/Utils/AppProfile.h"
#include "platform/Log.h"
#include "service-links/request/SharedPreferences.h"

namespace {

Settings& settingsOf(StoredPreference::Store store)
{
    if (store == StoredPreference::Store::Shared)
        return sharedPreferences::settings();
    // Opened at the first use, with the profile current at that moment, and kept from then on.
    static Settings own(Settings::pathForDomain(AppProfile::current().settingsDomain));
    return own;
}

} // namespace

bool StoredPreference::isSet() const
{
    return settingsOf(m_store).contains(m_key);
}

QVariant StoredPreference::read() const
{
    const AppProfile& profile = AppProfile::current();
    if (const QVariant fixed = profile.fixedPreferences.value(m_key); fixed.isValid())
        return fixed;
    return settingsOf(m_store).value(m_key, profile.defaultPreferences.value(m_key));
}

void StoredPreference::write(const QVariant& value) const
{
    Settings& settings = settingsOf(m_store);
    // Compares with the stored value, not the default, so choosing the default explicitly is still
    // saved.
    if (settings.value(m_key) == value)
        return;
    if (const Result<> saved = settings.setValue(m_key, value); !saved) {
        logLine("Can't save the preference %@ : %@", m_key, saved.error());
        saveFailed.post(saved.error());
    }
    changed.post();
}

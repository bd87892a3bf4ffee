#include "app/Window/Connect/RecentServers.h"

#include "app/Utils/Preferences.h"

namespace recentServers {
namespace {

const QString kNameKey = QStringLiteral("KEY_PREF_RECENT_CORVIX_NAME");
const QString kAddressKey = QStringLiteral("KEY_PREF_RECENT_CORVIX_ADDRESS");
constexpr int kMostEntries = 10;

NamedServer serverOf(const QVariant& entry)
{
    return {entry.toMap().value(kNameKey).toString(), entry.toMap().value(kAddressKey).toString()};
}

} // namespace

QList<NamedServer> list()
{
    QList<NamedServer> servers;
    for (const QVariant& entry : preferences::recentCorvixServerList()) {
        if (const NamedServer server = serverOf(entry); !server.name.isEmpty() && !server.address.isEmpty())
            servers << server;
    }
    return servers;
}

void add(const QString& address, const QString& announcedName)
{
    const QString name = announcedName.isEmpty() ? address : announcedName;
    const QVariantMap added{{kNameKey, name}, {kAddressKey, address}};

    QVariantList entries = preferences::recentCorvixServerList();
    const auto known =
        std::ranges::find(entries, address, [](const QVariant& entry) { return serverOf(entry).address; });
    if (known == entries.end()) {
        entries.removeIf([&](const QVariant& entry) { return serverOf(entry).name == name; });
        entries.prepend(added);
    } else if (!announcedName.isEmpty()) {
        *known = added;
    }
    preferences::recentCorvixServerList.set(entries.mid(0, kMostEntries));
}

void clear()
{
    preferences::recentCorvixServerList.set({});
}

} // namespace recentServers

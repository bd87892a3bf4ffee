/*
 * Browses for a service type, resolves what it finds, and posts the results to the handlers on the
 * main thread. onBrowse leads to find() or lose(), which keep the routes on which each name is
 * seen; a route has its own resolver, whose answer comes to onResolve. The handlers hear of a name
 * at its first route and of its loss at the last. The Avahi callbacks and the Task calls share the
 * session's thread, so the maps need no lock.
 */
#include "service-links/peer-link/ServiceBrowser.h"

#include "platform/Dispatch.h"

#include <avahi-client/lookup.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <net/if.h>

namespace {

QString textOf(const AvahiAddress& address, AvahiIfIndex interface)
{
    char numeric[AVAHI_ADDRESS_STR_MAX] = {};
    // The address "fe80::1" on the interface "eth0" becomes "fe80::1%eth0". If the index has no
    // name, the address stays as it is.
    QString text = QString::fromLatin1(avahi_address_snprint(numeric, sizeof numeric, &address));
    // A link-local address means nothing without its interface.
    if (char name[IF_NAMESIZE] = {};
        text.startsWith(u"fe80:") && if_indextoname(static_cast<unsigned>(interface), name))
        text += '%' + QString::fromUtf8(name);
    return text;
}

QMap<QString, QString> entriesOf(AvahiStringList* text)
{
    QMap<QString, QString> entries;
    for (AvahiStringList* entry = text; entry; entry = avahi_string_list_get_next(entry)) {
        char* key = nullptr;
        char* value = nullptr;
        size_t size = 0;
        if (avahi_string_list_get_pair(entry, &key, &value, &size) != 0)
            continue;
        // An entry "catalogport=5000" gives a key and a value; one without "=" has a null value
        // and is kept with a null string. A repeated key keeps the value met last.
        entries.insert(QString::fromUtf8(key), value ? QString::fromUtf8(value, qsizetype(size)) : QString());
        avahi_free(key);
        avahi_free(value);
    }
    return entries;
}

class Search : public DiscoverySession::Task {
public:
    Search(const QString& type, const QObject* context, ServiceBrowser::Handlers handlers)
        : m_type(DiscoverySession::daemonType(type)), m_recipient(context), m_handlers(std::move(handlers))
    {}

    void begin(AvahiClient* client) override
    {
        m_client = client;
        m_browser.reset(avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, m_type.constData(),
                                                  "local", {}, onBrowse, this));
    }

    void end() override
    {
        m_browser.reset();
        // lose() erases what it is given, so the loop starts at the front each time. No name is
        // kept without a route, so the inner begin() is valid.
        while (!m_sightings.empty())
            lose(m_sightings.begin()->first, m_sightings.begin()->second.begin()->first);
    }

private:
    /// The daemon sees a service once for each interface and protocol.
    using Route = std::pair<AvahiIfIndex, AvahiProtocol>;
    struct Sighting {
        std::unique_ptr<AvahiServiceResolver, int (*)(AvahiServiceResolver*)> resolver{nullptr,
                                                                                       avahi_service_resolver_free};
        AvahiProtocol addressFamily = AVAHI_PROTO_INET;
    };

    static void onBrowse(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
                         const char* name, const char*, const char*, AvahiLookupResultFlags, void* context)
    {
        auto* search = static_cast<Search*>(context);
        if (event == AVAHI_BROWSER_NEW)
            search->find(QString::fromUtf8(name), {interface, protocol});
        else if (event == AVAHI_BROWSER_REMOVE)
            search->lose(QString::fromUtf8(name), {interface, protocol});
    }

    static void onResolve(AvahiServiceResolver* resolver, AvahiIfIndex interface, AvahiProtocol,
                          AvahiResolverEvent event, const char* name, const char*, const char*, const char* hostName,
                          const AvahiAddress* address, uint16_t port, AvahiStringList* text, AvahiLookupResultFlags,
                          void* context)
    {
        auto* search = static_cast<Search*>(context);
        if (event != AVAHI_RESOLVER_FOUND || !address)
            return search->retryWithIPv6(resolver);
        const NetService service{
            QString::fromUtf8(name), QString::fromUtf8(hostName), port, {textOf(*address, interface)}, entriesOf(text)};
        // The handler and the service are copied into the posted call, which can thus outlast this
        // search.
        search->m_recipient.post(std::bind_front(search->m_handlers.resolved, service));
    }

    void find(const QString& name, Route route)
    {
        // This is tested before m_sightings[name] makes the entry. The name is posted ahead of its
        // addresses because DXBonjourClient::addAddress ignores names it doesn't know.
        if (!m_sightings.contains(name))
            m_recipient.post(std::bind_front(m_handlers.appeared, name));
        resolve(name, route, m_sightings[name][route]);
    }

    // The name is taken by value, because end() passes the key of the very entry that is erased
    // here. A service seen on two routes stays after the first loss and is reported gone after the
    // second.
    void lose(QString name, Route route)
    {
        const auto service = m_sightings.find(name);
        if (service == m_sightings.end())
            return;
        service->second.erase(route);
        if (service->second.empty()) {
            m_sightings.erase(service);
            m_recipient.post(std::bind_front(m_handlers.disappeared, std::move(name)));
        }
    }

    void resolve(const QString& name, Route route, Sighting& sighting)
    {
        // The route says where to ask, and addressFamily which kind of address to ask for. The
        // reset also frees the route's earlier resolver.
        sighting.resolver.reset(avahi_service_resolver_new(
            m_client, route.first, route.second, name.toUtf8().constData(), m_type.constData(), "local",
            sighting.addressFamily, AvahiLookupFlags{}, onResolve, this));
    }

    /// IPv4 is asked for first, because callers store the first address that they hear of.
    void retryWithIPv6(const AvahiServiceResolver* failed)
    {
        // The sighting is found by its resolver. Its family becomes IPv6 before the new attempt,
        // so a second failure matches nothing here and the retries end.
        for (auto& [name, routes] : m_sightings) {
            for (auto& [route, sighting] : routes) {
                if (sighting.resolver.get() == failed && sighting.addressFamily == AVAHI_PROTO_INET) {
                    sighting.addressFamily = AVAHI_PROTO_INET6;
                    return resolve(name, route, sighting);
                }
            }
        }
    }

    const QByteArray m_type;
    const dispatch::Recipient m_recipient;
    const ServiceBrowser::Handlers m_handlers;
    // Used only between begin() and end(), while the session keeps the client alive.
    AvahiClient* m_client = nullptr;
    std::unique_ptr<AvahiServiceBrowser, int (*)(AvahiServiceBrowser*)> m_browser{nullptr, avahi_service_browser_free};
    std::map<QString, std::map<Route, Sighting>> m_sightings;
};

} // namespace

ServiceBrowser::ServiceBrowser(const QString& type, const QObject* context, Handlers handlers)
    : m_session(std::make_unique<Search>(type, context, std::move(handlers)))
{}

/*
 * Announces one service and does so again after a daemon restart. The session calls begin() each
 * time the daemon is ready, which makes a new entry group and publishes into it; end() frees the
 * group. A name clash shows up in two places: as the status of addService(), or in onState once
 * the group is committed. Either way the next name is taken and the service added again.
 */
#include "service-links/peer-link/ServicePublisher.h"

#include "platform/Log.h"
#include "platform/Machine.h"

#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/domain.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>

namespace {

class Publication : public DiscoverySession::Task {
public:
    Publication(const QString& type, int port, const QStringList& text)
        : m_type(DiscoverySession::daemonType(type)), m_port(port)
    {
        // Adding returns the head of a list that includes the old one, so ownership is released to
        // the call and taken back from its result.
        for (const QString& entry : text)
            m_text.reset(avahi_string_list_add(m_text.release(), entry.toUtf8().constData()));
    }

    void begin(AvahiClient* client) override
    {
        m_group.reset(avahi_entry_group_new(client, onState, this));
        if (m_group)
            publish();
    }

    void end() override { m_group.reset(); }

private:
    static void onState(AvahiEntryGroup* group, AvahiEntryGroupState state, void* context)
    {
        if (state != AVAHI_ENTRY_GROUP_COLLISION)
            return;
        auto* publication = static_cast<Publication*>(context);
        // The group must be emptied before the service is added again under another name.
        avahi_entry_group_reset(group);
        publication->takeNextName();
        publication->publish();
    }

    void publish()
    {
        int status = addService();
        while (status == AVAHI_ERR_COLLISION) {
            takeNextName();
            status = addService();
        }
        // Nothing is announced until the commit. A failure other than a collision is only logged,
        // and the next try comes with the next begin().
        if (status == AVAHI_OK)
            status = avahi_entry_group_commit(m_group.get());
        if (status != AVAHI_OK)
            logLine("%s can't be announced on the network: %s", m_type.constData(), avahi_strerror(status));
    }

    int addService()
    {
        return avahi_entry_group_add_service_strlst(m_group.get(), AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, {},
                                                    m_name.constData(), m_type.constData(), "local", nullptr,
                                                    static_cast<uint16_t>(m_port), m_text.get());
    }

    void takeNextName()
    {
        const std::unique_ptr<char, void (*)(void*)> next(avahi_alternative_service_name(m_name.constData()),
                                                          avahi_free);
        // The name "desk" becomes "desk #2", then "desk #3". It is kept for later calls of
        // begin().
        m_name = next.get();
    }

    const QByteArray m_type;
    const int m_port;
    std::unique_ptr<AvahiStringList, decltype(&avahi_string_list_free)> m_text{nullptr, avahi_string_list_free};
    // The limit of a DNS label is in bytes, so the cut comes after the conversion to UTF-8.
    QByteArray m_name = machine::hostName().toUtf8().left(AVAHI_LABEL_MAX - 1);
    std::unique_ptr<AvahiEntryGroup, int (*)(AvahiEntryGroup*)> m_group{nullptr, avahi_entry_group_free};
};

} // namespace

ServicePublisher::ServicePublisher(const QString& type, int port, const QStringList& text)
    : m_session(std::make_unique<Publication>(type, port, text))
{}

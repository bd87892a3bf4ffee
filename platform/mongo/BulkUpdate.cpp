#include "platform/mongo/Client.h"
#include "platform/mongo/ConnectionPool.h"

namespace mongo {
namespace {

/// Few enough for one command to stay well below the server's size limit.
constexpr qsizetype kUpdatesPerCommand = 500;

} // namespace

Result<> Collection::updateEach(const QList<Update>& updates) const
{
    for (qsizetype first = 0; first < updates.size(); first += kUpdatesPerCommand) {
        QVariantList statements;
        for (const Update& update : updates.mid(first, kUpdatesPerCommand))
            statements.append(QVariantMap{{"q", update.filter}, {"u", QVariantMap{{"$set", update.values}}}});
        RETURN_IF_FAILED(m_pool->run(m_database, "update", QString(m_name), {{"updates", statements}}));
    }
    return {};
}

} // namespace mongo

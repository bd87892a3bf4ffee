/*
 * Gathers the outcomes of a batch and folds them into one envelope. The entries start out as
 * failure marks, so only a success writes to its slot, while a failure leaves just an error
 * behind. The envelope then takes its single code from the style, the number of successes and that
 * error.
 */
#include "CorvixWAS/assets/BatchReply.h"

#include "platform/Values.h"
#include "service-links/request/Vocabulary.h"

namespace server {

BatchReply::BatchReply(Style style, qsizetype count)
    : m_style(style), m_entries(count, style == Style::Objects ? QVariant(QVariantMap()) : QVariant(QString("")))
{}

void BatchReply::succeed(qsizetype index, const QVariant& entry)
{
    m_entries[index] = entry;
    ++m_successes;
}

void BatchReply::succeedWithID(qsizetype index, const QString& id)
{
    succeed(index, QVariantMap{{kDXAssetID, id}});
}

void BatchReply::fail(qsizetype index, const Error& error)
{
    // Failures may arrive out of order, and the highest index wins: after one at 4, one at 1 is
    // ignored.
    if (index < m_lastFailureIndex)
        return;
    m_lastFailureIndex = index;
    m_lastFailure = error;
}

ResponseEnvelope BatchReply::envelope() const
{
    ResponseEnvelope reply;
    reply.addResultArray(m_entries);
    if (m_lastFailureIndex < 0 || (m_style != Style::Assets && m_successes > 0))
        return reply.addCorvixError(ErrorCodeSuccess);
    // With three items and one failure, Assets reports partial success, as it does when all three
    // fail.
    if (m_style == Style::Assets && m_entries.size() > 1)
        return reply.addCorvixError(ErrorCodePartialSuccess);
    return reply.addError(m_lastFailure);
}

ResponseEnvelope BatchReply::refusal(const Error& error)
{
    return ResponseEnvelope().addResultArray(QVariantList()).addError(error);
}

Error itemError(CorvixErrorCode code, const QString& message)
{
    return {kDXCorvixServiceErrorDomain, code, message, {}};
}

QString itemText(const QVariant& item, const QString& key)
{
    const QVariant value = item.toMap().value(key);
    return values::isText(value) ? value.toString() : QString();
}

} // namespace server

/*
 * Collects the keys of a reply in one map and turns them into an HTTP response. The builders
 * return the envelope itself, so calls chain, and a later call replaces a key that an earlier one
 * set. Both response functions go through replyOf, which checks the values and then writes either
 * one whole text or, with an items stream, a head, the streamed pieces and a tail that together
 * form one object.
 */
#include "service-links/request/ResponseEnvelope.h"

#include "platform/JsonWriter.h"
#include "platform/Log.h"
#include "platform/Texts.h"
#include "platform/Values.h"
#include "service-links/request/Vocabulary.h"

#include <QJsonDocument>

#include <cmath>

namespace {

// Descends through maps and lists, where one unfit value fails the whole; empty ones pass. NaN and
// infinity have no JSON form. A handler has to turn byte arrays and dates into another kind first,
// and kinds not listed pass unchecked.
bool fitsJSON(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return std::ranges::all_of(*static_cast<const QVariantMap*>(value.constData()), fitsJSON);
    case QMetaType::QVariantList:
        return std::ranges::all_of(*static_cast<const QVariantList*>(value.constData()), fitsJSON);
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isfinite(value.toDouble());
    case QMetaType::QByteArray:
    case QMetaType::QDateTime:
        return false;
    default:
        return true;
    }
}

} // namespace

ResponseEnvelope& ResponseEnvelope::addResultItem(const QVariant& item)
{
    // A null item gives an empty list and a total of 0, not a list that holds a null.
    QVariantList items;
    if (!values::isNull(item))
        items.append(item);
    return addResultArray(items);
}

ResponseEnvelope& ResponseEnvelope::addResultArray(const QVariantList& items)
{
    return set(kDXResponseKeyItems, items).set(kDXResponseKeyTotal, items.size());
}

ResponseEnvelope& ResponseEnvelope::addResultArray(const std::optional<QVariantList>& items, qint64 total, qint64 page,
                                                   qint64 limit)
{
    set(kDXResponseKeyLimit, limit).set(kDXResponseKeyPage, page);
    // An empty page past the end keeps its total: with 120 results it still reports 120, while a
    // missing list reports 0.
    return set(kDXResponseKeyItems, items.value_or(QVariantList())).set(kDXResponseKeyTotal, items ? total : 0);
}

ResponseEnvelope& ResponseEnvelope::addResultStream(http::BodyStream items, qint64 total, qint64 page, qint64 limit)
{
    // Items set earlier would otherwise appear twice, in the head and from the stream.
    m_values.remove(kDXResponseKeyItems);
    m_itemsStream = std::move(items);
    return set(kDXResponseKeyLimit, limit).set(kDXResponseKeyPage, page).set(kDXResponseKeyTotal, total);
}

ResponseEnvelope& ResponseEnvelope::setAfterItems(const QString& key, std::function<QVariant()> value)
{
    // Only a stream that is already set defers the value, so addResultStream has to be called
    // first.
    if (!m_itemsStream)
        return set(key, value());
    m_values.remove(key);
    m_afterItems.insert(key, std::move(value));
    return *this;
}

ResponseEnvelope& ResponseEnvelope::addFailedArray(const QVariantList& failures)
{
    return failures.isEmpty() ? *this : set(kDXResponseKeyFailures, failures);
}

ResponseEnvelope& ResponseEnvelope::addCorvixError(CorvixErrorCode code)
{
    return addError(corvixError(code));
}

ResponseEnvelope& ResponseEnvelope::addErrorDomain(const QString& domain, int code, const QString& message)
{
    const QString& namedDomain = domain.isEmpty() ? kDXCorvixServiceErrorDomain : domain;
    QString words = message;
    if (words.isEmpty())
        words = code == ErrorCodeSuccess ? "OK" : formatText("(%@ error %ld.)", namedDomain, code);
    return set(kDXResponseKeyErrorDomain, namedDomain).set(kDXResponseKeyError, code).set(kDXResponseKeyMessage, words);
}

ResponseEnvelope& ResponseEnvelope::addException(const QString& reason)
{
    set(kDXResponseKeyErrorDomain, kDXCorvixServiceErrorDomain);
    return set(kDXResponseKeyMessage, LocalizedString("ErrorCodeExceptionOccuredWithReason", reason));
}

ResponseEnvelope& ResponseEnvelope::set(const QString& key, const QVariant& value)
{
    // An invalid value leaves what the key held before, while a null of a valid type is stored.
    if (value.isValid())
        m_values.insert(key, value);
    return *this;
}

namespace {

/// The reply of `envelope`, with one more key of the protocol's own when `extra` is given.
http::ServerResponse replyOf(const ResponseEnvelope& envelope, const std::pair<QString, QVariant>* extra)
{
    if (!fitsJSON(envelope.toMap())) {
        logLine("A reply holds a value that JSON can't express.");
        // This envelope holds only texts and a number, so it passes the check and the recursion
        // ends after one step.
        return replyOf(ResponseEnvelope().addCorvixError(ErrorCodeConvertData), nullptr);
    }
    const auto textOf = [&](QJsonDocument::JsonFormat format) {
        return extra ? json::write(envelope.toMap(), extra->first, extra->second, format)
                     : json::write(envelope.toMap(), format);
    };
    if (!envelope.itemsStream())
        return http::ServerResponse::withData(textOf(QJsonDocument::Indented), "application/json");
    // The other keys first, and the items last, as they come.
    QByteArray head = textOf(QJsonDocument::Compact);
    // Compact text ends in the closing brace itself. {"tag":7} loses it and goes on with a comma;
    // an empty {} leaves a single byte and needs no comma.
    head.chop(1);
    head += (head.size() > 1 ? ",\"" : "\"") + kDXResponseKeyItems.toUtf8() + "\":";
    return http::ServerResponse::withStream(
        [head = std::move(head), items = envelope.itemsStream(), after = envelope.afterItems(), pending = QByteArray(),
         isAtEnd = false]() mutable -> Result<QByteArray> {
            if (!pending.isEmpty())
                return std::exchange(pending, {});
            if (isAtEnd)
                return QByteArray();
            Result<QByteArray> next = items();
            RETURN_IF_FAILED(next);
            // The head on its own, so that the first items, a whole page as often as not, are not copied behind it.
            if (!head.isEmpty() && !next->isEmpty()) {
                pending = std::move(*next);
                return std::exchange(head, {});
            }
            // Reached when the very first piece is empty. The next call asks the items again, so
            // an ended stream has to keep giving empty pieces.
            if (!head.isEmpty())
                return std::exchange(head, {});
            if (!next->isEmpty())
                return next;
            isAtEnd = true;
            items = {}; // lets go of what the items hold, such as a database connection, before the client is done
            QVariantMap tail;
            for (const auto& [key, value] : after.asKeyValueRange())
                tail.insert(key, value());
            // The head has gone out by now, so an error reply is no longer possible: one unfit
            // value drops all the late keys together.
            if (tail.isEmpty() || !fitsJSON(tail))
                return QByteArray("}");
            // For example {"seconds":2} becomes ,"seconds":2} and its own last brace closes the
            // whole reply.
            QByteArray text = json::write(tail);
            text[0] = ','; // the keys of an object that goes on
            return text;
        },
        "application/json");
}

} // namespace

http::ServerResponse DXHTTPDataResponse(const ResponseEnvelope& envelope)
{
    // The pair needs to live only for this call: replyOf writes it into the text or the head
    // before it returns, and the stream keeps no pointer to it.
    const std::pair<QString, QVariant> version{kDXVersionInfo, kDXVersionNumber};
    return replyOf(envelope, &version);
}

http::ServerResponse plainResponse(const ResponseEnvelope& envelope)
{
    return replyOf(envelope, nullptr);
}

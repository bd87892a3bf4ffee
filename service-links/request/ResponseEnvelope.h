#pragma once

#include "platform/http/Server.h"
#include "service-links/request/ErrorCodes.h"

/// The JSON object of every REST reply. Each builder sets its own keys and leaves the others alone:
///
///     return DXHTTPDataResponse(ResponseEnvelope().addResultArray(items).addCorvixError(ErrorCodeSuccess));
class ResponseEnvelope {
public:
    /// The one result; none for a missing or null value.
    ResponseEnvelope& addResultItem(const QVariant& item);
    ResponseEnvelope& addResultArray(const QVariantList& items);

    /// One page of `total` results. With no list at all, the total is 0.
    ResponseEnvelope& addResultArray(const std::optional<QVariantList>& items, qint64 total, qint64 page, qint64 limit);

    /// The same with items that are written as the reply goes out, as the pieces of the text of a JSON array, so that
    /// a large page is never held whole. A failure in the midst closes the connection (see `http::BodyStream`).
    ResponseEnvelope& addResultStream(http::BodyStream items, qint64 total, qint64 page, qint64 limit);

    /// The items of a batch that failed; nothing when there are none.
    ResponseEnvelope& addFailedArray(const QVariantList& failures);

    /// A code of the catalog's domain with its wording.
    ResponseEnvelope& addCorvixError(CorvixErrorCode code);

    /// An empty domain stands for the catalog's, and an empty message for "OK" or the domain and the number.
    ResponseEnvelope& addErrorDomain(const QString& domain, int code, const QString& message = {});
    ResponseEnvelope& addError(const Error& error)
    {
        return addErrorDomain(error.domain, error.code, error.description);
    }

    /// Reports an unexpected failure by its reason. It sets no code, so clients see an invalid response.
    ResponseEnvelope& addException(const QString& reason);

    /// A key of the handler's own, such as "tag". A missing value sets nothing.
    ResponseEnvelope& set(const QString& key, const QVariant& value);

    /// A key whose value is known only once the streamed items are written, such as the time that the whole fetch
    /// took. It follows the items; without a stream, its value is taken at once.
    ResponseEnvelope& setAfterItems(const QString& key, std::function<QVariant()> value);

    /// Without the items of `addResultStream` and the keys that follow them.
    const QVariantMap& toMap() const { return m_values; }
    const http::BodyStream& itemsStream() const { return m_itemsStream; }
    const QMap<QString, std::function<QVariant()>>& afterItems() const { return m_afterItems; }

private:
    QVariantMap m_values;
    http::BodyStream m_itemsStream;
    QMap<QString, std::function<QVariant()>> m_afterItems;
};

/// The envelope as a 200 reply, with the protocol's version. One that JSON can't hold becomes `ErrorCodeConvertData`.
http::ServerResponse DXHTTPDataResponse(const ResponseEnvelope& envelope);

/// The same without the version, as pings, unknown resources and refused sessions are answered.
http::ServerResponse plainResponse(const ResponseEnvelope& envelope);

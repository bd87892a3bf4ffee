#pragma once

#include "service-links/request/ResponseEnvelope.h"

#include <optional>

namespace server {

/// The answer to a request with "items": one entry for each, at its own position, and one code for them all.
class BatchReply {
public:
    /// How a resource marks the items that failed, and sums them up.
    enum class Style {
        Assets,     ///< An empty text. Any failure is an error: its own for a single item, else "partial success".
        Duplicates, ///< An empty text. The last failure is the error only when no item succeeded.
        Objects     ///< As `Duplicates`, with an empty object.
    };

    BatchReply(Style style, qsizetype count);

    void succeed(qsizetype index, const QVariant& entry);
    /// With the entry {"_id": id}.
    void succeedWithID(qsizetype index, const QString& id);
    void fail(qsizetype index, const Error& error);

    ResponseEnvelope envelope() const;

    /// The answer to a request that is refused as a whole.
    static ResponseEnvelope refusal(const Error& error);
    static ResponseEnvelope refusal(CorvixErrorCode code) { return refusal(corvixError(code)); }

private:
    Style m_style;
    QVariantList m_entries;
    qsizetype m_successes = 0;
    qsizetype m_lastFailureIndex = -1;
    Error m_lastFailure;
};

/// A catalog error with a message of its own. An empty one leaves the wording to the envelope.
Error itemError(CorvixErrorCode code, const QString& message);

/// The text under a key of a request item; empty when the item is no object or holds anything else there.
QString itemText(const QVariant& item, const QString& key);

} // namespace server

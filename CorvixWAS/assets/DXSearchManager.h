#pragma once

#include "CorvixWAS/frontend/Request.h"
#include "service-links/request/ResponseEnvelope.h"

/// Turns the body of a search request into a database query. Failures are catalog errors.
/// Every reply carries the change hashes of the library's trees, by which clients learn when to reload those.
namespace server::DXSearchManager {

/// One page of the documents that match "query", by "page", "limit", "sort" and "fetchfields".
Result<ResponseEnvelope> searchLibrary(const DXLibrary& library, const QString& collectionName,
                                       const QVariantMap& body);

/// Every different value of one field among the documents that match "query".
Result<ResponseEnvelope> searchDistinctLibrary(const DXLibrary& library, const QString& collectionName,
                                               const QString& key, const QVariantMap& body);

} // namespace server::DXSearchManager

#pragma once

#include "catalog-client/core/AssetTypes.h"
#include "platform/Error.h"

#include <optional>

namespace client {

/// How far the copy of a duplicated asset has come.
struct DXDuplicateStatusItem {
    QString assetID;
    double progress = 0; ///< In percent.
    ImportStatus importStatus = ImportStatus::Running;
    std::optional<Error> error;
    QVariantMap assetMetaDict; ///< The duplicate's document, once it has succeeded.
};

/// The status items among a reply's "items".
QList<DXDuplicateStatusItem> extractDuplicateStatusItem(const QVariantMap& reply);

} // namespace client

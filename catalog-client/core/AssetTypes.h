#pragma once

#include "service-links/file-types/FileTypes.h"

// These values are stored in the catalog, so they are fixed. A document that lacks one reads as -1.
namespace client {

using AssetType = MediaType;
inline constexpr auto kUnknownAssetType = static_cast<AssetType>(-1);

enum class ColorLabel { None = 0, Red = 1, Orange = 2, Yellow = 3, Green = 4, Blue = 5, Purple = 6, Gray = 7 };

enum class ImportStatus { Failed = -1, Succeeded = 0, Running = 1 };

enum class ImportType {
    Reference = 0, ///< The file stays where it is; the package holds a link to it.
    Copy = 1,
};

enum class ReviewStatus { None = 0, Requested = 1, Approved = 2, Rejected = 3, Canceled = 4 };

} // namespace client

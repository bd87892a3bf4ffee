#pragma once

#include "service-links/file-types/FileTypes.h"

#include <optional>

/// Everything that the catalog records about a media file, for server and client alike. Holds no state; any thread.
class DXMetadataExtractor {
public:
    /// The file's descriptive metadata by namespace; see `SidecarMetaKit`.
    static std::optional<QVariantMap> XMPFromFile(const QString& path);

    /// The "mediainfo" of a video, audio or image file, as its extension classes it.
    static std::optional<QVariantMap> mediaInfoFromFile(const QString& path);

    /// "red" and "mediainfo" of a RED clip. Empty for a clip that can't be opened; nothing for any other file.
    static std::optional<QVariantMap> redMediaInfoFromFile(const QString& path);

    /// The facts for the interchange writers: from the RED clip reader for a RED clip, else from `DXMediaInfo`.
    static std::optional<QVariantMap> mediaInfoForFCPXFromFile(const QString& path);
};

#pragma once

#include "service-links/file-types/FileTypes.h"

#include <optional>

namespace media {
class Demuxer;
}

/// The technical facts of a media file, as dictionaries. Each gives nothing for a file that can't be read. Any thread.
///
/// The flat form is an asset's "mediainfo"; its keys are those of the "mediainfo" namespace. "duration" reads
/// "00:01:02.500"; the sizes, rates, counts and starts are numbers.
class DXMediaInfo {
public:
    static std::optional<QVariantMap> videoInfoWithMediaPath(const QString& path);
    static std::optional<QVariantMap> audioInfoWithMediaPath(const QString& path);
    static std::optional<QVariantMap> imageInfoWithMediaPath(const QString& path);

    /// The one of those three that fits the type; nothing for documents and extra files.
    static std::optional<QVariantMap> infoWithMediaPath(const QString& path, MediaType type);
    /// The same, where the caller has opened the file already, to read its picture too: a movie's or a sound's facts
    /// are read from `file`, which is analysed on the way. Null opens it.
    static std::optional<QVariantMap> infoWithMediaPath(const QString& path, MediaType type, media::Demuxer* file);

    /// The form that the interchange writers take: "general" (with "durationms"), "video" and "audio" (a list of
    /// tracks) where the file has them, or "image" (with "format" and "pages") for a still picture or a PDF.
    static std::optional<QVariantMap> mediaInfoForFCPXWithPath(const QString& path);
};

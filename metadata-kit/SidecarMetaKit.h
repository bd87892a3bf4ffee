#pragma once

#include "platform/Result.h"

/// Reads and writes descriptive metadata. Holds no state; any thread.
///
/// Metadata is a dictionary from namespace tag ("exif", "dc") to a dictionary of properties, ready to be merged into
/// an asset's record: no key holds "." or "$", and no tag is the name of one of the record's own fields.
class SidecarMetaKit {
public:
    /// Loads the built-in namespaces. Whatever needs them does so too, so calling it is optional.
    static void SidecarMetaKitInit();

    /// The XMP, Exif and IPTC data inside a picture; nothing when it has none. A position is given under "exif" as
    /// "GPSLatitude" and "GPSLongitude", in the form "37,33.120000N".
    static std::optional<QVariantMap> metaWithMediaPath(const QString& path);

    /// The content of an XMP file; nothing when it can't be read.
    static std::optional<QVariantMap> metaWithXMPPath(const QString& path);

    /// Writes an asset's record as an XMP file, atomically. Each dictionary in it becomes a namespace; its other
    /// values go into `defaultNameSpace`.
    static Result<> saveXMPMeta(const QVariantMap& meta, const QString& path, const QString& defaultNameSpace);
};

#pragma once

#include <QVariantMap>

/// The XMP, Exif and IPTC data inside a picture, all under XMP's names and with the values as texts. Where they
/// disagree, XMP holds. Empty when there is none. Used by `SidecarMetaKit` only.
QVariantMap readEmbeddedMetadata(const QString& path);

#pragma once

#include <QVariantMap>

#include <optional>

/// XMP's RDF/XML, to and from dictionaries of namespaces. Used by `SidecarMetaKit` only.
namespace xmp {

/// Values come as texts, lists and dictionaries; of several languages, only the default one.
/// Nothing when the text is not XMP.
std::optional<QVariantMap> parse(const QByteArray& packet);

QByteArray serialize(const QVariantMap& nameSpaces);

} // namespace xmp

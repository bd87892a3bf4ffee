#pragma once

#include <QUrl>

namespace client {

/// The URL for an address that the catalog server hands out, with or without "http://". Its path comes as plain text,
/// so "%", "?" and "#" are parts of names. Empty for an empty address.
QUrl urlFromServerAddress(const QString& address);

} // namespace client

#pragma once

#include <QString>

#include <optional>

/// A catalog server's address as a user types it: "studio-mac", "10.0.1.5:38327", "fe80::1" or "[fe80::1]:38327".
struct ServerAddress {
    QString host; ///< Without brackets.
    int port = 0;

    /// The address, or none when the text can't be one. Without a port, `defaultPort` is taken.
    static std::optional<ServerAddress> parse(const QString& typed, int defaultPort);

    /// As `parse` reads it back: without the port when that is `defaultPort`, and IPv6 in brackets when with one.
    QString text(int defaultPort) const;
};

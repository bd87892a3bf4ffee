#pragma once

#include "platform/Files.h"

#include <optional>

/// What the desktop knows about a file, apart from the catalog.
struct DXSpotlightMeta {
    struct Item {
        QString contentType; ///< A MIME type.
        QStringList tags;
        files::Attributes attributes;
    };

    QString path;
    std::optional<Item> metadataItem; ///< Nothing when there is no such file.

    /// Reads the disk.
    static DXSpotlightMeta spotlightMetaWithPath(const QString& path);
};

#pragma once

#include "catalog-client/core/DXAsset.h"

#include <pugixml.hpp>

namespace extension {

/// Turns an editor's project that was cut with our proxies into one that uses the masters. One thread at a time;
/// `extractAssetItems` and `rewrite` ask the catalog, and wait.
class MasterReplacement {
public:
    /// One medium of the project.
    struct Entry {
        QString name;
        bool isFound = false; ///< In the catalog.
        QString path;         ///< Of the master; empty when this computer has no way to it.
        bool isOnline = false;
    };

    /// Fails, in words for the user, unless the text is an FCPXML project with media.
    static Result<std::shared_ptr<MasterReplacement>> extractFCPXML(const QByteArray& text, client::LibraryPtr library);

    /// Finds each medium in the catalog: by its "uid", else by an asset ID after an underscore in its name.
    QList<Entry> extractAssetItems();

    /// The project on the masters that were found, inside a new event.
    QByteArray rewrite(const QString& eventName);

private:
    client::AssetPtr assetWithID(const QString& id);

    /// The asset that a name like "my_clip_<ID>" stands for, and where that suffix begins.
    std::pair<client::AssetPtr, qsizetype> assetInName(const QString& name);
    void cleanName(pugi::xml_node element);

    pugi::xml_document m_document;
    client::LibraryPtr m_library;
    QHash<QString, client::AssetPtr> m_lookedUp;
    QList<std::pair<pugi::xml_node, QString>> m_masters; ///< The element that holds a source, and its new path.
};

} // namespace extension

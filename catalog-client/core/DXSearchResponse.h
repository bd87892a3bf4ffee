#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Json.h"

#include <QVariantMap>

#include <optional>

namespace client {

/// One page of an asset search.
struct DXSearchResponse {
    AssetList result;
    qint64 pageIndex = 0;
    qint64 pageLimit = 0;
    qint64 totalCount = 0; ///< The matches of the whole query.
    qint64 tag = 0;
    double elapsedTime = -1; ///< Seconds that the server spent; -1 when it did not say.

    /// The state of the server's trees: a holder whose own hash differs reloads that tree. Empty without a tree file.
    QString projectHashValue;
    QString liveFolderHashValue;
    QString fcpxLibraryHashValue;

    QString version; ///< The server's.

    /// Reads a search reply. `tag` stands in when the reply has none.
    static DXSearchResponse syncSearchResponseWithLibrary(const LibraryPtr& library, const QVariantMap& reply,
                                                          qint64 tag);

    /// The room that `readSearchReply` reads past the end of a body.
    static constexpr qsizetype kReplyPadding = 64;
    /// Reads a search reply's body in one pass, as `syncSearchResponseWithLibrary` reads it decoded: each asset is made
    /// from its members, and keeps its document's text to read when it is first asked for. `body` has room for
    /// `kReplyPadding` bytes after it. Nothing where it is not a successful page of JSON: it is decoded and read then.
    static std::optional<DXSearchResponse> readSearchReply(const LibraryPtr& library, const QByteArray& body,
                                                           qint64 tag);

    /// Readers of the "items" of a reply too long to read once it has come, for `json::Reader::readListWith`: each
    /// batch of items becomes assets on the thread that reads it, as `readSearchReply` makes them.
    static std::function<json::ListReader()> itemReaders();
    /// Reads a search reply decoded with those readers, as `syncSearchResponseWithLibrary` reads one decoded whole.
    /// Nothing where its items are not theirs, as where the reply could not be read as it came.
    static std::optional<DXSearchResponse> readItemsRead(const LibraryPtr& library, const QVariantMap& reply,
                                                         qint64 tag);
};

/// The assets among a reply's "items", each linked to its nodes in the library's trees.
AssetList extractAssetInfo(const QVariantMap& reply, const LibraryPtr& library);

} // namespace client

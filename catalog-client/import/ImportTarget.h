#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Result.h"

namespace client {

/// The node that receives imported files: all that tells one way into a library from another.
struct ImportTarget {
    LibraryPtr library; ///< Null once the library is gone.
    QString importer;
    QString workflowOwnerID;             ///< The node whose workflows run for the new assets.
    std::function<void(DXAsset&)> place; ///< Puts a new record into the node.
    bool namesClipsByReel = false;       ///< A RED clip is called after its reel, not its file.
    bool marksReferenceFile = false;     ///< A reference sets the library's `hasReferenceFile`.

    static ImportTarget of(const ProjectPtr& node);
    static ImportTarget of(const FCPXEventPtr& event);
    static ImportTarget of(const LiveFolderPtr& folder);

    /// Fails with 10005 for a network library, and with 10009 when the package is not there.
    Result<> checkLocalPackage() const;
};

} // namespace client

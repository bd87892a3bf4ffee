/*
 * Turns a project node, an FCPX event or a live folder into the one description that the import
 * code works from. Each `of` looks up the library and owner at once, and captures the nodes in
 * `place`, which is called later with a new record. `checkLocalPackage` is separate from `of`, so
 * a target may exist whose library is null or not local.
 */
#include "catalog-client/import/ImportTarget.h"

#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXFCPXEvent.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXProject.h"
#include "platform/Files.h"

namespace client {

ImportTarget ImportTarget::of(const ProjectPtr& node)
{
    const ProjectPtr project = node->rootProject();
    // The record names the root project even when the import goes into a node below it; the node
    // itself is named only when it is a group.
    const auto place = [project, node](DXAsset& asset) {
        asset.setProject(project);
        asset.setGroup(node->isGroup() ? node : nullptr);
    };
    return {.library = node->library(),
            .importer = "Mac",
            .workflowOwnerID = project->id(),
            .place = place,
            .namesClipsByReel = true,
            .marksReferenceFile = true};
}

ImportTarget ImportTarget::of(const FCPXEventPtr& event)
{
    const auto place = [event](DXAsset& asset) {
        asset.setIsFCPXLibrary(true);
        asset.setFcpxLibrary(event->fcpxLibrary());
        asset.setFcpxEvent(event);
    };
    return {.library = event->library(),
            .importer = "FCPX Library",
            .workflowOwnerID = event->id(),
            .place = place,
            .marksReferenceFile = true};
}

ImportTarget ImportTarget::of(const LiveFolderPtr& folder)
{
    const LiveFolderPtr root = folder->rootLiveFolder();
    const auto place = [root, folder](DXAsset& asset) {
        asset.setIsLiveFolder(true);
        asset.setLiveFolder(root);
        // With root A and sub-folder B, a file of B gets A and B, while a file lying in A itself
        // gets A and null.
        asset.setLiveSubFolder(folder == root ? nullptr : folder);
    };
    return {.library = folder->library(), .importer = "Live Folder", .workflowOwnerID = root->id(), .place = place};
}

Result<> ImportTarget::checkLocalPackage() const
{
    // This goes first, because the tests after it dereference `library`.
    if (!library)
        return missingParameterError();
    if (library->isNetwork())
        return noNetworkAuthorityError();
    if (!files::isFolder(library->packageFolder()))
        return clientError(ClientError::FileNotFound, "library.error.path.no.exist");
    return {};
}

} // namespace client

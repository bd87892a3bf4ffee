/*
 * Removes the assets under an imported sidebar node while a sweep window shows the progress. The
 * constructor gives SweepWindow its captions and a sweep, which pairs the search for the node's
 * assets with a step for each page of results. That step splits the page in two: assets that only
 * lose their ties to the import, and assets that are deleted from the catalog. Errors in either
 * half end in the log, so the sweep goes on to the next page.
 */
#include "app/interchange/DXFCPXLibraryRemoveWindow.h"

#include "app/Sidebar/model/SidebarNode.h"
#include "catalog-client/AssetDeletion.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXFCPXMulticam.h"
#include "platform/Log.h"
#include "platform/Texts.h"

using namespace client;

namespace interchange {
namespace {

// Sync clips come as DXFCPXMulticam too, so the multicam type decides between the first two
// titles. A node that is neither a multicam nor an event gets the library title.
QString titleFor(const SidebarNode& node)
{
    if (const auto multicam = node.as<DXFCPXMulticam>()) {
        const bool isMulticam = multicam->multicamType() == MulticamType::Multicam;
        return LocalizedString(isMulticam ? "fcpxlibrary.delete.fcpxmulticam.title"
                                          : "fcpxlibrary.delete.fcpxsyncclip.title");
    }
    return LocalizedString(node.is<DXFCPXEvent>() ? "fcpxlibrary.delete.fcpxevent.title"
                                                  : "fcpxlibrary.delete.fcpxlibrary.title");
}

/// An asset that fails does not hold up the others.
void deleteAssetsWithResult(const LibraryPtr& library, const AssetList& page, bool wantKeepLinkedAsset)
{
    // Written over the fields of a kept asset, so that its record no longer points to the library,
    // event or multicam it was imported with.
    static const QVariantMap kDetached{
        {"isfcpxlibrary", false},       {"fcpx_library", ""},       {"fcpx_event", ""},
        {"fcpx_asset_uid", ""},         {"fcpx_multicam_name", ""}, {"fcpx_multicam_uid", ""},
        {"fcpx_multicam_angle_uid", ""}};
    AssetList kept;
    AssetList deleted;
    // Of three assets with one in a project, the flag puts one in `kept` and two in `deleted`;
    // without the flag all three are deleted.
    for (const AssetPtr& asset : page)
        (wantKeepLinkedAsset && asset->project() ? kept : deleted) << asset;

    const auto logFailure = [](const Result<>& outcome) {
        if (!outcome)
            logLine("Can't delete asset. (FCPXLibrary) : %@", outcome.error());
    };
    if (!kept.isEmpty())
        logFailure(AssetOperations(library).updateAssets(kept, kDetached));
    if (!deleted.isEmpty())
        logFailure(AssetDeletion(library).deleteAssets(deleted, false));
}

AssetSweep sweepFor(const LibraryPtr& library, const SidebarNode& node, bool wantKeepLinkedAsset)
{
    // Captures copies, because the sweep runs the step after this function has returned. It
    // reports success whatever happened to the page, as failures are already logged.
    const auto step = [=](const AssetList& page) {
        deleteAssetsWithResult(library, page, wantKeepLinkedAsset);
        return Result<>();
    };
    return {library, searchOfFCPXItem(node), step,
            clientError(ClientError::BatchFailed, "fcpxlibrary.message.cant.delete")};
}

} // namespace

DXFCPXLibraryRemoveWindow::DXFCPXLibraryRemoveWindow(const LibraryPtr& library, const SidebarNode& removeFCPXItem,
                                                     bool wantKeepLinkedAsset)
    : SweepWindow(sweepFor(library, removeFCPXItem, wantKeepLinkedAsset),
                  {.title = titleFor(removeFCPXItem),
                   .preparing = LocalizedString("fcpxlibrary.message.remove.preparing"),
                   .calculating = LocalizedString("fcpxlibrary.message.remove.calculating"),
                   .working = LocalizedString("fcpxlibrary.message.working"),
                   .itemsLeft = LocalizedString("fcpxlibrary.message.items.to.delete")})
{
    setCancellable(false);
}

// The info popup counts with this same search, so a change here alters both the number shown there
// and what a removal takes away.
search::Kind searchOfFCPXItem(const SidebarNode& node)
{
    if (const auto library = node.as<DXFCPXLibrary>())
        return search::RootCategory{.category = library, .recursive = true};
    if (const auto event = node.as<DXFCPXEvent>())
        return search::SubCategory{.category = event, .recursive = true};
    const auto multicam = node.as<DXFCPXMulticam>();
    if (!multicam) // A category of no known kind would stand for every asset of the library.
        return search::Condition{Predicate::constant(false)};
    return search::SubCategory{.category = multicam, .recursive = true};
}

} // namespace interchange

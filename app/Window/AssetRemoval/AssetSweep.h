#pragma once

#include "catalog-client/core/SearchRequest.h"
#include "platform/Dispatch.h"

/// Works through all that a search finds, whatever the type filter says, holding one page at a time. Each page is
/// handed, a share at a time, to a step that takes its assets out of the search; the first page is then fetched again.
struct AssetSweep {
    static constexpr int kPageSize = 250;
    /// A share of a page that a step finishes at once, so that Cancel stops a deletion before the assets that follow.
    /// One asset to a request would take twenty times as long as a page to a request; this takes about twice as long.
    static constexpr int kDeletionShare = 50;

    struct Progress {
        qint64 left = 0;
        qint64 totalCount = 0; ///< At the start.

        double fraction() const;
    };

    client::LibraryPtr library;
    client::search::Kind search;

    /// An error ends the sweep.
    std::function<Result<>(const client::AssetList& share)> step;

    /// What the sweep fails with when a step leaves as many assets as there were.
    Error stuck;

    /// How many assets of a page each call of `step` gets; Cancel is heard before each, and the count after each.
    int shareSize = kPageSize;

    /// Waits until nothing is left. `report` hears of the count and of each share, on the caller's thread.
    Result<> run(const CancelToken& cancel, const std::function<void(Progress)>& report) const;

    /// Moves what a project or group holds, with its groups, to the trash.
    static AssetSweep trashing(const client::ProjectPtr& node);

    /// Deletes what is in the trash for good. An asset that can't be deleted does not hold up the others.
    static AssetSweep emptyingTrash(const client::LibraryPtr& library, bool wantRemoveOriginalFile);
};

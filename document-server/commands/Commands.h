#pragma once

#include "document-server/commands/Cursors.h"
#include "document-server/commands/Request.h"
#include "document-server/storage/RecentMatches.h"
#include "document-server/storage/Store.h"

namespace docserver {

/// The most bytes that a message may have.
inline constexpr qint32 kMaxMessageSize = 48'000'000;

/// A find whose body has this option true also counts all of its matches, skip and limit aside, and gives their number
/// beside its cursor, under `kMatchCountField`. `hello` says so under `kCountsMatchesField`, so that a client asks only
/// a server that understands it; mongod refuses the option.
inline constexpr std::string_view kCountMatchesOption = "countMatches";
inline constexpr std::string_view kMatchCountField = "matchCount";
inline constexpr std::string_view kCountsMatchesField = "findCountsMatches";

/// What all connections share.
struct Context {
    Store& store;
    std::function<void()> shutDown;
    Cursors cursors;
    RecentMatches recentMatches;

    /// Runs `work` on a snapshot of a collection.
    Result<> read(const Namespace& name, const std::function<Result<>(const Collection&)>& work);
};

/// Runs a command and gives its reply, which says "ok" or what went wrong.
Builder execute(Context& context, const Request& request);

/// One function for each command. It gives the reply without its "ok".
namespace commands {

// ReadCommands.cpp
Result<Builder> find(Context& context, const Request& request);
Result<Builder> getMore(Context& context, const Request& request);
Result<Builder> killCursors(Context& context, const Request& request);
Result<Builder> count(Context& context, const Request& request);
Result<Builder> aggregate(Context& context, const Request& request);
Result<Builder> distinct(Context& context, const Request& request);

// WriteCommands.cpp
Result<Builder> insert(Context& context, const Request& request);
Result<Builder> update(Context& context, const Request& request);
Result<Builder> remove(Context& context, const Request& request);

// AdminCommands.cpp
Result<Builder> hello(Context& context, const Request& request);
Result<Builder> ping(Context& context, const Request& request);
Result<Builder> createIndexes(Context& context, const Request& request);
Result<Builder> dropIndexes(Context& context, const Request& request);
Result<Builder> listIndexes(Context& context, const Request& request);
Result<Builder> listCollections(Context& context, const Request& request);
Result<Builder> fsync(Context& context, const Request& request);
Result<Builder> fsyncUnlock(Context& context, const Request& request);
Result<Builder> shutdown(Context& context, const Request& request);

} // namespace commands
} // namespace docserver

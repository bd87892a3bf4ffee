/*
 * Turns a request into the reply that is sent back. `execute` calls `dispatch`, which finds the
 * command in a table, refuses options that the command doesn't understand and runs its handler.
 * Whatever comes back, a reply or an error, `execute` completes with the `ok` field. Handlers that
 * read one collection go through `Context::read`.
 */
#include "document-server/commands/Commands.h"

#include "document-server/Errors.h"
#include "platform/Log.h"

namespace docserver {
namespace {

struct CommandEntry {
    std::string_view name;
    Result<Builder> (*run)(Context&, const Request&);
    std::optional<std::string_view> options; ///< Those it understands; nothing when any is harmless.
};

// Names are matched exactly, case included, which is why `isMaster` and `ismaster` both have an
// entry. Entries without a third member accept any option.
const CommandEntry kCommands[] = {
    {"find", commands::find, "filter sort projection skip limit batchSize singleBatch countMatches"},
    {"getMore", commands::getMore, "collection batchSize"},
    {"killCursors", commands::killCursors, "cursors"},
    {"count", commands::count, "query skip limit"},
    {"aggregate", commands::aggregate, "pipeline cursor"},
    {"distinct", commands::distinct, "key query"},
    {"insert", commands::insert, "documents ordered"},
    {"update", commands::update, "updates ordered"},
    {"delete", commands::remove, "deletes ordered"},
    {"createIndexes", commands::createIndexes, "indexes"},
    {"dropIndexes", commands::dropIndexes, "index"},
    {"listIndexes", commands::listIndexes, "cursor"},
    {"listCollections", commands::listCollections, "filter nameOnly authorizedCollections cursor"},
    {"hello", commands::hello},
    {"isMaster", commands::hello},
    {"ismaster", commands::hello},
    {"ping", commands::ping},
    {"fsync", commands::fsync},
    {"fsyncUnlock", commands::fsyncUnlock},
    {"shutdown", commands::shutdown},
};

/// Drivers add these to any command. On one server that makes every write durable, they change nothing.
const std::string kCommonOptions =
    " $db $readPreference readConcern writeConcern maxTimeMS comment bypassDocumentValidation ";

Result<Builder> dispatch(Context& context, const Request& request)
{
    const auto* entry = std::ranges::find(kCommands, request.command(), &CommandEntry::name);
    if (entry == std::end(kCommands))
        return failure(Code::CommandNotFound, "No such command", request.command());
    // The command's own name is a field of the body too, so it heads the list of known ones. The
    // spaces around `kCommonOptions` keep the joined words apart.
    if (entry->options)
        RETURN_IF_FAILED(refuseUnknownOptions(request.body, std::string(entry->name) + kCommonOptions +
                                                                std::string(*entry->options)));
    return entry->run(context, request);
}

} // namespace

// The collection lives only while `work` runs, so no reference to it may be kept. One that doesn't
// exist can still reach `work`, which has to ask `exists` itself, as `listIndexes` does.
Result<> Context::read(const Namespace& name, const std::function<Result<>(const Collection&)>& work)
{
    return store.read([&](sqlite::Database& database) -> Result<> {
        const auto collection = Collection::openToRead(database, name);
        RETURN_IF_FAILED(collection);
        return work(*collection);
    });
}

Builder execute(Context& context, const Request& request)
{
    auto result = dispatch(context, request);
    // `addDouble` returns a reference into `result`; without the move the whole reply would be
    // copied.
    if (result)
        return std::move(result->addDouble("ok", 1));

    const Error& error = result.error();
    // An unknown command is told as 59 and not logged. An error from another domain is told as 1,
    // whatever its own code, and logged.
    if (replyCode(error) == int(Code::InternalError))
        logLine("A database command failed: %@", error.description);
    return Builder()
        .addDouble("ok", 0)
        .addText("errmsg", error.description.toStdString())
        .addInt32("code", replyCode(error));
}

} // namespace docserver

#include "document-server/Errors.h"
#include "document-server/commands/Commands.h"

#include <array>
#include <set>

namespace docserver::commands {
namespace {

constexpr size_t kFirstBatchSize = 101;
/// A find's first batch is written as a walk reads its documents only for a page of at most this many: a longer one
/// may fill its batch's bytes first, and the rest of the page that the walk reads would be read again.
constexpr size_t kMostWrittenAsWalked = 200;

/// The part of the matches that "skip" and "limit" select.
struct Window {
    size_t skip = 0;
    size_t limit = 0; ///< 0 is none.

    size_t end() const { return limit == 0 ? kUnlimited : skip + limit; }
    size_t sizeWithin(size_t total) const { return std::min(total, end()) - std::min(total, skip); }
};

Result<Window> windowOf(Document options)
{
    const auto skip = countOption(options, "skip");
    const auto limit = countOption(options, "limit");
    RETURN_IF_FAILED(skip);
    RETURN_IF_FAILED(limit);
    return Window{*skip, *limit};
}

template <typename Parsed>
Result<Parsed> parseOption(Document options, std::string_view name)
{
    const auto document = documentOption(options, name);
    RETURN_IF_FAILED(document);
    return Parsed::parse(*document);
}

/// Finds the matches of the query under `options[name]`, and hands them to `work` within the same snapshot.
Result<> withMatches(Context& context, const Request& request, Document options, std::string_view name,
                     const std::function<Result<>(const Collection&, const Rows&)>& work)
{
    const auto target = request.target();
    const auto filter = parseOption<Filter>(options, name);
    RETURN_IF_FAILED(target);
    RETURN_IF_FAILED(filter);
    return context.read(*target, [&](const Collection& collection) -> Result<> {
        const auto rows = context.recentMatches.find(collection, options[name].document(), *filter);
        RETURN_IF_FAILED(rows);
        return work(collection, **rows);
    });
}

/// The number of the matches of `filter`, whose BSON is `query`, within the snapshot of `collection`.
Result<size_t> countWithin(Context& context, const Collection& collection, Document query, const Filter& filter)
{
    const auto byIndex = countByIndex(collection, filter);
    RETURN_IF_FAILED(byIndex);
    if (*byIndex)
        return **byIndex;
    const auto rows = context.recentMatches.find(collection, query, filter);
    RETURN_IF_FAILED(rows);
    return (*rows)->size();
}

Result<size_t> countMatches(Context& context, const Request& request, Document options, std::string_view name)
{
    const auto target = request.target();
    const auto filter = parseOption<Filter>(options, name);
    RETURN_IF_FAILED(target);
    RETURN_IF_FAILED(filter);
    size_t total = 0;
    RETURN_IF_FAILED(context.read(*target, [&](const Collection& collection) -> Result<> {
        const auto counted = countWithin(context, collection, options[name].document(), *filter);
        RETURN_IF_FAILED(counted);
        total = *counted;
        return {};
    }));
    return total;
}

/// Finds of this many options are kept on each thread: a page's, and the writes' own finds between its searches.
constexpr size_t kKeptOptions = 4;
/// Larger options, such as a list of many IDs, are read anew each time: their finds cost far more than the reading.
constexpr size_t kMostKeptBytes = 16 * 1024;

/// What an option of a find means, kept on its thread for the option's bytes: a view asks for its page again with the
/// same query after each change, and the patterns of a search without regard to case and marks are long. They mean
/// the same whenever they come (a filter reads no clock), and only what they mean is kept, never what they found.
template <typename Parsed>
Result<std::shared_ptr<const Parsed>> keptOption(Document options, std::string_view name)
{
    struct Kept {
        std::string bytes;
        std::shared_ptr<const Parsed> parsed;
    };
    thread_local std::array<Kept, kKeptOptions> kept; // the one used last first
    const auto document = documentOption(options, name);
    RETURN_IF_FAILED(document);
    const auto known =
        std::ranges::find_if(kept, [&](const Kept& entry) { return entry.parsed && entry.bytes == document->bytes(); });
    if (known != kept.end()) {
        std::rotate(kept.begin(), known, known + 1);
        return kept.front().parsed;
    }
    auto parsed = Parsed::parse(*document);
    RETURN_IF_FAILED(parsed);
    if (document->bytes().size() > kMostKeptBytes)
        return std::make_shared<const Parsed>(std::move(*parsed));
    std::rotate(kept.begin(), kept.end() - 1, kept.end());
    kept.front() = {std::string(document->bytes()), std::make_shared<const Parsed>(std::move(*parsed))};
    return kept.front().parsed;
}

/// A cursor that has no rows yet.
Result<Cursor> cursorFor(const Request& request)
{
    const auto target = request.target();
    auto filter = keptOption<Filter>(request.body, "filter");
    auto projection = keptOption<Projection>(request.body, "projection");
    RETURN_IF_FAILED(target);
    RETURN_IF_FAILED(filter);
    RETURN_IF_FAILED(projection);
    return Cursor{*target, std::move(*filter), std::move(*projection)};
}

/// The rows of a find, in order, up to the end of its window.
struct LeadingRows {
    Rows rows;
    bool isWalked = false; ///< Found by a walk in the sort's order, which handed on what documents it read.
};

/// `found` is handed the documents of the rows that a walk in the sort's order reads, as `walkInOrder` says.
Result<LeadingRows> leadingRows(Context& context, const Collection& collection, const Request& request,
                                const Filter& filter, size_t most, const Collection::DocumentVisitor& found)
{
    const auto sort = parseOption<Sort>(request.body, "sort");
    RETURN_IF_FAILED(sort);
    if (sort->criteria.empty() && most == 1) { // Nobody counts or pages these: stop at the first.
        auto first = findMatches(collection, filter, most);
        RETURN_IF_FAILED(first);
        return LeadingRows{std::move(*first)};
    }
    auto walked = walkInOrder(collection, filter, *sort, most, found);
    RETURN_IF_FAILED(walked);
    if (*walked)
        return LeadingRows{std::move(**walked), true};
    const auto matches = context.recentMatches.find(collection, request.body["filter"].document(), filter);
    RETURN_IF_FAILED(matches);
    auto sorted = sortRows(collection, **matches, *sort, most);
    RETURN_IF_FAILED(sorted);
    return LeadingRows{std::move(*sorted)};
}

/// Whether the stage is {$group: {_id: <constant>, <name>: {$sum: 1}}}; gives that name.
std::optional<std::string_view> countingField(Document stage)
{
    const Document group = stage["$group"].document();
    const Value id = group[kIdField];
    std::vector<Field> sums;
    for (const Field& field : group) {
        if (field.name != kIdField)
            sums.push_back(field);
    }
    const bool counts = (id.isNumber() || id.type == Type::Null) && sums.size() == 1 &&
                        sums.front().value.document()["$sum"].integer() == 1;
    return counts ? std::optional(sums.front().name) : std::nullopt;
}

} // namespace

Result<Builder> find(Context& context, const Request& request)
{
    auto cursor = cursorFor(request);
    const auto window = windowOf(request.body);
    const auto batchSize = countOption(request.body, "batchSize", kFirstBatchSize);
    RETURN_IF_FAILED(cursor);
    RETURN_IF_FAILED(window);
    RETURN_IF_FAILED(batchSize);

    const Namespace name = cursor->name;
    CursorReply reply(name, "firstBatch");
    // Asked for, the number of all matches comes from the same snapshot as the page: its client spares a count of its
    // own, with its round trip and its read.
    std::optional<size_t> matches;
    RETURN_IF_FAILED(context.read(name, [&](const Collection& collection) -> Result<> {
        // A walk that reads the page's documents has those of the first batch written as it reads them, where most of
        // what it reads goes out in that batch.
        std::optional<BatchWriter> batch(std::in_place, reply.batch(), *cursor->projection);
        const size_t end = window->end();
        const size_t firstBatch = std::min(*batchSize, end - std::min(end, window->skip));
        size_t walked = 0;
        const auto write = [&](RowId, Document document) {
            if (walked++ < window->skip)
                return true;
            batch->push(document, firstBatch - batch->pushed() - 1);
            return batch->pushed() < firstBatch && !batch->isFull();
        };
        const bool writesAsWalked = end <= kMostWrittenAsWalked && firstBatch > 0 && 3 * firstBatch >= 2 * end;
        auto leading = leadingRows(context, collection, request, *cursor->filter, end,
                                   writesAsWalked ? Collection::DocumentVisitor(write) : nullptr);
        RETURN_IF_FAILED(leading);
        if (!leading->isWalked && batch->pushed() > 0) { // A walk that gave up: its page is found otherwise.
            batch.reset();
            reply = CursorReply(name, "firstBatch");
            batch.emplace(reply.batch(), *cursor->projection);
        }
        cursor->rows = std::move(leading->rows);
        cursor->position = std::min(window->skip, cursor->rows.size()) + batch->pushed();
        cursor->revision = collection.revision();
        if (request.body[kCountMatchesOption].isTrue()) {
            const auto counted = countWithin(context, collection, request.body["filter"].document(), *cursor->filter);
            RETURN_IF_FAILED(counted);
            matches = *counted;
        }
        return cursor->nextBatch(collection, *batchSize - batch->pushed(), *batch);
    }));
    const bool isLast = cursor->isExhausted() || request.body["singleBatch"].isTrue();
    Builder closed = std::move(reply).close(isLast ? 0 : context.cursors.keep(std::move(*cursor)));
    if (matches)
        closed.addInt64(kMatchCountField, qint64(*matches));
    return closed;
}

Result<Builder> getMore(Context& context, const Request& request)
{
    const auto batchSize = countOption(request.body, "batchSize");
    RETURN_IF_FAILED(batchSize);
    const qint64 id = request.body.first().value.integer().value_or(0);
    auto cursor = context.cursors.take(id);
    if (!cursor)
        return failure(Code::CursorNotFound, "Cursor not found", std::to_string(id));

    const Namespace name = cursor->name;
    CursorReply reply(name, "nextBatch");
    RETURN_IF_FAILED(context.read(name, [&](const Collection& collection) {
        return cursor->nextBatch(collection, *batchSize == 0 ? kUnlimited : *batchSize, reply.batch());
    }));
    return std::move(reply).close(cursor->isExhausted() ? 0 : context.cursors.keep(std::move(*cursor), id));
}

Result<Builder> killCursors(Context& context, const Request& request)
{
    Builder killed;
    Builder notFound;
    for (const Field& id : request.body["cursors"].document())
        (context.cursors.take(id.value.integer().value_or(0)) ? killed : notFound).push(id.value);
    return Builder().addArray("cursorsKilled", killed).addArray("cursorsNotFound", notFound);
}

Result<Builder> count(Context& context, const Request& request)
{
    const auto window = windowOf(request.body);
    RETURN_IF_FAILED(window);
    const auto total = countMatches(context, request, request.body, "query");
    RETURN_IF_FAILED(total);
    return Builder().addInt64("n", qint64(window->sizeWithin(*total)));
}

Result<Builder> aggregate(Context& context, const Request& request)
{
    const auto stages = request.documents("pipeline");
    RETURN_IF_FAILED(stages);
    auto next = stages->begin();
    const auto takeStage = [&](std::string_view name) {
        return next != stages->end() && next->first().name == name ? *next++ : Document();
    };
    const Document match = takeStage("$match");
    const auto skip = countOption(takeStage("$skip"), "$skip");
    const auto limit = countOption(takeStage("$limit"), "$limit");
    const Document group = takeStage("$group");
    const auto field = countingField(group);
    if (!field || next != stages->end())
        return failure(Code::CommandNotSupported, "Only the pipeline that counts documents is supported");
    RETURN_IF_FAILED(skip);
    RETURN_IF_FAILED(limit);

    const auto total = countMatches(context, request, match, "$match");
    RETURN_IF_FAILED(total);
    Builder batch;
    if (const size_t counted = Window{*skip, *limit}.sizeWithin(*total); counted > 0)
        batch.push(Builder().add(kIdField, group["$group"].document()[kIdField]).addInt64(*field, qint64(counted)));
    return cursorReply(*request.target(), batch);
}

Result<Builder> distinct(Context& context, const Request& request)
{
    const auto path = FieldPath::parse(request.body["key"].text());
    RETURN_IF_FAILED(path);

    Builder values;
    std::set<OrderKey> seen;
    const auto note = [&](Value value) {
        if (value.exists() && seen.insert(orderKey(value)).second)
            values.push(value);
    };
    const auto noteElements = [&](Value value) {
        if (value.type != Type::Array) {
            note(value);
            return false;
        }
        for (const Field& element : value.document())
            note(element.value);
        return false;
    };
    RETURN_IF_FAILED(
        withMatches(context, request, request.body, "query", [&](const Collection& collection, const Rows& rows) {
            return collection.scan(rows, [&](RowId, Document document) {
                path->anyValue(document, noteElements);
                return values.size() <= kMaxDocumentSize;
            });
        }));
    if (values.size() > kMaxDocumentSize)
        return failure(Code::ObjectTooLarge, "There are too many distinct values for one reply");
    return Builder().addArray("values", values);
}

} // namespace docserver::commands

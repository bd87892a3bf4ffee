#include "document-server/storage/Search.h"

#include "document-server/storage/TextIndex.h"
#include "platform/predicate/TextMatching.h"

#include <bit>
#include <map>
#include <utility>

namespace docserver {
namespace {

/// Reading and testing a document costs about as much as reading this many index entries.
constexpr size_t kEntriesPerDocument = 16;

/// Where documents have to be read anyway, a term with more matches than this hardly spares any.
constexpr size_t kMostHelpfulEntries = 25'000;

/// How far a walk in the sort's order reads: for each match that it is to find, and at least.
constexpr size_t kWalkBudgetPerMatch = 4;
constexpr size_t kSmallestWalkBudget = 2'000;
/// Larger pages are cheaper found whole.
constexpr size_t kMostWalked = 20'000;

/// A walk in the sort's order that hands on its documents reads each entry's document where at least this share of
/// the documents match, as the indexes' kept numbers tell.
constexpr double kLeastShareRead = 0.5;

/// Candidates this few are tested on their documents, which a page of them reads anyway, rather than narrowed further
/// by index entries.
constexpr size_t kFewCandidates = 100;

/// The rows that a walk of an index has given, so that the other entries of a row whose field is an array are passed
/// over. A table of its own, whose rows are looked for in place: a set of nodes took a block and a hash of its own for
/// each row, a tenth of a page's find.
class SeenRows {
public:
    /// Whether `row` is new, which it is then no longer.
    bool insert(RowId row)
    {
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        const size_t mask = m_slots.size() - 1;
        for (size_t slot = placeOf(row, mask);; slot = (slot + 1) & mask) {
            if (!m_slots[slot].isTaken) {
                m_slots[slot] = {row, true};
                ++m_count;
                return true;
            }
            if (m_slots[slot].row == row)
                return false;
        }
    }

private:
    struct Slot {
        RowId row = 0;
        bool isTaken = false;
    };
    static constexpr size_t kFirstSlots = 256;

    static size_t placeOf(RowId row, size_t mask)
    {
        // Fibonacci hashing: rows that follow one another land far apart.
        constexpr uint64_t kGolden = 0x9e3779b97f4a7c15;
        return size_t((uint64_t(row) * kGolden) >> 32) & mask;
    }

    void grow()
    {
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(std::max(kFirstSlots, 2 * m_slots.size())));
        m_count = 0;
        for (const Slot& slot : old) {
            if (slot.isTaken)
                insert(slot.row);
        }
    }

    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

void normalize(Rows& rows)
{
    if (!std::ranges::is_sorted(rows))
        std::ranges::sort(rows);
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
}

bool isIndexed(const Collection& collection, const Filter& filter)
{
    if (filter.kind != Filter::Kind::All && filter.kind != Filter::Kind::Any && !filter.terms.empty())
        return false; // Negations and element tests are not unions or intersections of index entries.
    if (filter.terms.empty())
        return filter.suitsIndex && collection.indexOn(filter.path.text());
    return std::ranges::all_of(filter.terms, [&](const Filter& term) { return isIndexed(collection, term); });
}

Rows intersection(const Rows& first, const Rows& second)
{
    Rows both;
    std::ranges::set_intersection(first, second, std::back_inserter(both));
    return both;
}

/// Answers a filter for which `isIndexed` holds from the indexes alone, unless that takes too many entries.
class IndexReader {
public:
    IndexReader(const Collection& collection, size_t budget) : m_collection(collection), m_budget(budget) {}

    /// Ascending rows, which mean nothing once `gaveUp`.
    Result<Rows> rowsOf(const Filter& filter) { return filter.terms.empty() ? lookUp(filter) : combine(filter); }
    bool gaveUp() const { return m_budget == 0; }

private:
    Result<Rows> lookUp(const Filter& filter)
    {
        const Index& index = *m_collection.indexOn(filter.path.text());
        Rows rows;
        for (const KeyRange& range : filter.ranges) {
            if (gaveUp())
                break;
            RETURN_IF_FAILED(m_collection.lookUp(index, range, [&](RowId row) {
                rows.push_back(row);
                return --m_budget > 0;
            }));
        }
        normalize(rows);
        return rows;
    }

    Result<Rows> combine(const Filter& group)
    {
        Rows rows;
        for (const Filter& term : group.terms) {
            const auto found = rowsOf(term);
            RETURN_IF_FAILED(found);
            if (group.kind == Filter::Kind::Any || &term == &group.terms.front())
                rows.insert(rows.end(), found->begin(), found->end());
            else
                rows = intersection(rows, *found);
        }
        normalize(rows);
        return rows;
    }

    const Collection& m_collection;
    size_t m_budget;
};

/// An FTS5 query on one text index for the rows that may match: more than match, never fewer. Nothing when the
/// filter asks for what that index can't tell, such as a term too short or a field that it lacks.
std::optional<std::string> textQuery(const Collection& collection, const Filter& filter, const Index*& index)
{
    const auto joined = [&](std::string_view junction, bool needsAll) -> std::optional<std::string> {
        std::string query;
        for (const Filter& term : filter.terms) {
            const auto part = textQuery(collection, term, index);
            if (!part && needsAll)
                return std::nullopt;
            if (part)
                query += (query.empty() ? "(" : std::string(junction) + "(") + *part + ")";
        }
        return query.empty() ? std::nullopt : std::optional(query);
    };
    // The same text in any of several fields, as the search field asks, is one lookup in those columns.
    const auto inAnyColumn = [&]() -> std::optional<std::string> {
        std::vector<int> columns;
        std::vector<std::string> texts;
        for (const Filter& term : filter.terms) {
            const auto [found, column] =
                term.kind == Filter::Kind::Regex ? collection.textIndexOn(term.path.text()) : std::pair{nullptr, 0};
            const std::vector<std::string> own = found ? text::requiredTexts(term.pattern) : std::vector<std::string>();
            if (own.empty() || (index && index != found) || (!columns.empty() && own != texts))
                return std::nullopt;
            index = found;
            texts = own;
            columns.push_back(column);
        }
        return columns.empty() ? std::nullopt : std::optional(text::columnQuery(columns, index->paths.size(), texts));
    };
    switch (filter.kind) {
    case Filter::Kind::Any:
        if (const Index* before = index; auto query = inAnyColumn())
            return query;
        else
            index = before;
        return joined(" OR ", true);
    case Filter::Kind::All:
        return joined(" AND ", false);
    case Filter::Kind::Regex:
        break;
    default:
        return std::nullopt;
    }
    const auto [found, column] = collection.textIndexOn(filter.path.text());
    const std::vector<std::string> texts = found ? text::requiredTexts(filter.pattern) : std::vector<std::string>();
    if (texts.empty() || (index && index != found))
        return std::nullopt;
    index = found;
    return text::columnQuery({column}, found->paths.size(), texts);
}

/// A search in fields that text indexes hold for a text of printable ASCII, without regard to case, anywhere in a
/// value: what the search field asks. The indexes' folded columns decide it, except on their loose rows.
struct PlainSearch {
    std::map<const Index*, std::vector<int>> columns; ///< Those of each index that hold a field searched.
    std::string folded;
};

std::optional<std::string> readCaselessText(const Pattern& pattern)
{
    const std::string& options = pattern.options();
    if (options.find('i') == std::string::npos || options.find('x') != std::string::npos)
        return std::nullopt;
    const auto search = predicates::textSearchOf(QString::fromStdString(pattern.source()));
    const auto isPrintable = [](QChar character) { return character >= u' ' && character <= u'~'; };
    if (!search || search->anchoring != predicates::Anchoring::Anywhere || search->text.isEmpty() ||
        !std::ranges::all_of(search->text, isPrintable))
        return std::nullopt;
    return search->text.toLower().toStdString();
}

std::optional<std::string> caselessText(const Pattern& pattern)
{
    static PatternFacts<std::optional<std::string>> facts(readCaselessText);
    return facts(pattern);
}

std::optional<PlainSearch> plainSearchOf(const Collection& collection, const Filter& filter)
{
    std::vector<const Filter*> terms;
    if (filter.kind == Filter::Kind::Regex)
        terms.push_back(&filter);
    else if (filter.kind == Filter::Kind::Any)
        std::ranges::transform(filter.terms, std::back_inserter(terms), [](const Filter& term) { return &term; });
    PlainSearch search;
    for (const Filter* term : terms) {
        if (term->kind != Filter::Kind::Regex)
            return std::nullopt;
        const auto [index, column] = collection.textIndexOn(term->path.text(), true);
        const auto folded = index ? caselessText(term->pattern) : std::nullopt;
        if (!folded || (!search.columns.empty() && *folded != search.folded))
            return std::nullopt;
        search.folded = *folded;
        search.columns[index].push_back(column);
    }
    return search.columns.empty() ? std::nullopt : std::optional(std::move(search));
}

/// Exactly the rows that match a plain search, without reading the documents of any but the loose rows that it finds,
/// and of those that an index being built has not come to yet. Runs `meanwhile` where a lookup waits for a part
/// walked beside it, at most once.
Result<std::optional<Rows>> plainMatches(const Collection& collection, const Filter& filter,
                                         Collection::Meanwhile meanwhile = {})
{
    const auto search = plainSearchOf(collection, filter);
    if (!search)
        return std::optional<Rows>();
    Rows found;
    Rows loose;
    std::optional<RowId> builtTo;
    for (const auto& [index, columns] : search->columns) {
        if (index->filledTo)
            builtTo = std::min(*index->filledTo, builtTo.value_or(*index->filledTo));
        const auto add = [&](RowId row) {
            found.push_back(row);
            return true;
        };
        RETURN_IF_FAILED(search->folded.size() >= text::kShortestLookup
                             ? collection.lookUpRun(*index,
                                                    text::runLookup(columns, index->paths.size(), search->folded), add,
                                                    std::exchange(meanwhile, {}))
                             : collection.findInTexts(*index, columns, search->folded, add));
        RETURN_IF_FAILED(collection.looseRows(*index, [&](RowId row) {
            loose.push_back(row);
            return true;
        }));
    }
    normalize(found);
    if (loose.empty() && !builtTo)
        return std::optional(std::move(found));
    normalize(loose);
    const auto isBeyond = [&](RowId row) { return builtTo && row > *builtTo; };
    std::erase_if(found, isBeyond);
    std::erase_if(loose, isBeyond);
    // A loose row that the folded columns don't find can't match either: they hold whatever a match holds. One that
    // they find may not match.
    Rows rows;
    Rows unsure;
    std::ranges::set_difference(found, loose, std::back_inserter(rows));
    std::ranges::set_intersection(found, loose, std::back_inserter(unsure));
    const auto test = [&](RowId row, Document document) {
        if (filter.matches(document))
            rows.push_back(row);
        return true;
    };
    RETURN_IF_FAILED(collection.scan(unsure, test));
    if (builtTo)
        RETURN_IF_FAILED(collection.scanAfter(*builtTo, test));
    normalize(rows);
    return std::optional(std::move(rows));
}

Result<std::optional<Rows>> textCandidates(const Collection& collection, const Filter& filter)
{
    const Index* index = nullptr;
    const auto query = textQuery(collection, filter, index);
    if (!query)
        return std::optional<Rows>();
    Rows rows;
    RETURN_IF_FAILED(collection.lookUpText(*index, *query, [&](RowId row) {
        rows.push_back(row);
        return true;
    }));
    normalize(rows);
    return std::optional(std::move(rows));
}

/// The rows outside the one range of a term, from an index that has one entry for each document, read up to `most`.
struct Outside {
    Rows rows;           ///< Ascending.
    bool isWhole = true; ///< False where the read stopped at `most`.
};

/// Nothing where the term is not of one range on such an index.
Result<std::optional<Outside>> rowsOutside(const Collection& collection, const Filter& term, size_t most)
{
    const Index* index = collection.indexOn(term.path.text());
    if (term.kind != Filter::Kind::Within || !term.suitsIndex || term.ranges.size() != 1 || !index ||
        !index->isSingleValued)
        return std::optional<Outside>();
    const KeyRange& inside = term.ranges.front();
    Outside outside;
    for (const KeyRange& range : {KeyRange{OrderKey(), inside.from}, KeyRange{inside.to, OrderKey(1, '\xff')}}) {
        RETURN_IF_FAILED(collection.lookUp(*index, range, [&](RowId row) {
            outside.rows.push_back(row);
            return outside.isWhole = outside.rows.size() < most;
        }));
        if (!outside.isWhole)
            break;
    }
    normalize(outside.rows);
    return std::optional(std::move(outside));
}

/// Of the ascending candidates, those for which a term of one range holds, found from the entries outside that range
/// where an index has one entry for each document: few where the term holds for most, as "trash == false" does.
/// Nothing where they are not fewer than the candidates. `known` is what an earlier read found outside, if any.
Result<std::optional<Rows>> withoutOthers(const Collection& collection, const Filter& term, const Rows& candidates,
                                          const Outside* known)
{
    // A read that stopped short tells enough only where it read as many as there are candidates.
    std::optional<Outside> read;
    if (!known || (!known->isWhole && known->rows.size() < candidates.size())) {
        auto outside = rowsOutside(collection, term, candidates.size());
        RETURN_IF_FAILED(outside);
        read = std::move(*outside);
        known = read ? &*read : nullptr;
    }
    if (!known || !known->isWhole || known->rows.size() >= candidates.size())
        return std::optional<Rows>();
    Rows rows;
    std::ranges::set_difference(candidates, known->rows, std::back_inserter(rows));
    return std::optional(std::move(rows));
}

/// What the indexes make of a filter.
struct Plan {
    std::optional<Rows> candidates; ///< Nothing: every document is one.
    std::vector<const Filter*> remainingTerms;
};

Result<Plan> plan(const Collection& collection, const Filter& filter)
{
    std::vector<const Filter*> terms;
    for (const Filter& term : filter.terms)
        terms.push_back(&term);
    // IDs narrow most, then texts, and the fewer the candidates, the sooner a wide term is given up.
    std::ranges::stable_partition(
        terms, [](const Filter* term) { return term->kind == Filter::Kind::Any || term->kind == Filter::Kind::Regex; });
    std::ranges::stable_partition(terms, [](const Filter* term) { return term->path.text() == kIdField; });

    const bool readsDocuments = !std::ranges::all_of(
        terms, [&](const Filter* term) { return isIndexed(collection, *term) || plainSearchOf(collection, *term); });
    const size_t firstBudget = readsDocuments ? kMostHelpfulEntries : kUnlimited;

    // Where the candidates' documents are read anyway, a term spares at most their reading, so it may take no more
    // entries than there are candidates.
    const size_t entriesPerCandidate = readsDocuments ? 1 : kEntriesPerDocument;

    // A plain search that many rows match is walked in two parts, on two connections, and this one mostly waits for
    // the other's: meanwhile it reads the few rows outside the later terms of one range, such as those in the trash, as
    // many as the search may find. No more, as beyond that those terms are read the other way.
    std::map<const Filter*, Outside> outside;
    const auto readOutside = [&](size_t mostRows) -> Result<> {
        for (const Filter* term : terms) {
            if (term == terms.front() || !isIndexed(collection, *term))
                continue;
            auto rows = rowsOutside(collection, *term, mostRows);
            RETURN_IF_FAILED(rows);
            if (*rows)
                outside.emplace(term, std::move(**rows));
        }
        return {};
    };
    const auto outsideOf = [&](const Filter* term) {
        const auto found = outside.find(term);
        return found == outside.end() ? nullptr : &found->second;
    };

    Plan plan;
    for (const Filter* term : terms) {
        if (plan.candidates && plan.candidates->size() <= kFewCandidates) {
            plan.remainingTerms.push_back(term);
            continue;
        }
        if (isIndexed(collection, *term) && plan.candidates) {
            auto rows = withoutOthers(collection, *term, *plan.candidates, outsideOf(term));
            RETURN_IF_FAILED(rows);
            if (*rows) {
                plan.candidates = std::move(**rows);
                continue;
            }
        }
        if (isIndexed(collection, *term)) {
            IndexReader reader(collection,
                               plan.candidates ? plan.candidates->size() * entriesPerCandidate : firstBudget);
            auto rows = reader.rowsOf(*term);
            RETURN_IF_FAILED(rows);
            if (!reader.gaveUp()) {
                plan.candidates = plan.candidates ? intersection(*plan.candidates, *rows) : std::move(*rows);
                continue;
            }
        } else if (!plan.candidates) { // Else they are a few IDs', cheaper tested on their documents.
            auto decided =
                plainMatches(collection, *term, term == terms.front() ? Collection::Meanwhile(readOutside) : nullptr);
            RETURN_IF_FAILED(decided);
            if (*decided) {
                plan.candidates = std::move(**decided);
                continue;
            }
        }
        if (!isIndexed(collection, *term)) {
            // The text index narrows; the term still decides on each document.
            auto rows = textCandidates(collection, *term);
            RETURN_IF_FAILED(rows);
            if (*rows)
                plan.candidates = plan.candidates ? intersection(*plan.candidates, **rows) : std::move(**rows);
        }
        plan.remainingTerms.push_back(term);
    }
    return plan;
}

/// From the smallest table that has them all.
Result<Rows> allRows(const Collection& collection)
{
    Rows rows;
    RETURN_IF_FAILED(collection.walk(*collection.indexOn(kIdField), false, [&](RowId row) {
        rows.push_back(row);
        return true;
    }));
    normalize(rows);
    return rows;
}

/// Gives nothing when the rows are so rare in the index that reading their documents is cheaper.
Result<std::optional<Rows>> sortByIndex(const Collection& collection, const Rows& rows, const Index& index,
                                        bool descending, size_t count)
{
    // An array has several entries, and ranks by the first that is met.
    std::vector<bool> awaited(rows.back() + 1);
    for (const RowId row : rows)
        awaited[row] = true;

    Rows sorted;
    size_t budget = rows.size() * kEntriesPerDocument;
    RETURN_IF_FAILED(collection.walk(index, descending, [&](RowId row) {
        if (row <= rows.back() && awaited[row]) {
            awaited[row] = false;
            sorted.push_back(row);
        }
        return sorted.size() < count && --budget > 0;
    }));
    return sorted.size() == count ? std::optional(std::move(sorted)) : std::nullopt;
}

Result<Rows> sortByDocuments(const Collection& collection, const Rows& rows, const Sort& sort, size_t count)
{
    const RowId tieDirection = sort.criteria.front().descending ? -1 : 1;
    std::vector<std::pair<std::string, RowId>> ranked;
    RETURN_IF_FAILED(collection.scan(rows, [&](RowId row, Document document) {
        ranked.emplace_back(sort.rank(document), row * tieDirection);
        return true;
    }));
    if (count < ranked.size()) {
        std::ranges::nth_element(ranked, ranked.begin() + qsizetype(count));
        ranked.resize(count);
    }
    std::ranges::sort(ranked);

    Rows sorted;
    for (const auto& [rank, row] : ranked)
        sorted.push_back(row * tieDirection);
    return sorted;
}

/// Whether most documents meet every membership, by the kept numbers of their indexes' keys: a walk then costs less
/// reading each entry's document, which the page reads anyway, than looking into those indexes for each entry.
Result<bool> meetMost(const Collection& collection, const std::vector<Collection::Membership>& memberships)
{
    const auto documents = collection.documentCount();
    if (!documents || *documents <= 0)
        return false;
    double share = 1;
    for (const auto& [index, keys] : memberships) {
        if (!index->countsKeys)
            return false;
        size_t entries = 0;
        for (const OrderKey& key : keys) {
            const auto counted = collection.countKey(*index, key);
            RETURN_IF_FAILED(counted);
            entries += *counted;
        }
        share *= std::min(1.0, double(entries) / double(*documents));
    }
    return share >= kLeastShareRead;
}

/// The page of a filter of equalities, such as the newest of those outside the trash, from an index on those fields
/// and then the sort's: its entries for those values lie together, in the sort's order. Nothing where none fits.
Result<std::optional<Rows>> walkCompound(const Collection& collection, const Filter& filter, const Sort& sort,
                                         size_t most, const Collection::DocumentVisitor& found)
{
    std::map<std::string_view, const OrderKey*> equalities;
    for (const Filter& term : filter.terms) {
        const bool isEquality = term.kind == Filter::Kind::Within && term.suitsIndex && term.ranges.size() == 1 &&
                                term.ranges.front().to == term.ranges.front().from + '\0';
        if (!isEquality || !equalities.emplace(term.path.text(), &term.ranges.front().from).second)
            return std::optional<Rows>();
    }
    const Sort::Criterion& order = sort.criteria.front();
    for (const Index& index : collection.indexes()) {
        const bool fits = index.kind == Index::Kind::Ordered && !equalities.empty() &&
                          index.paths.size() == equalities.size() + 1 &&
                          index.paths.back().text() == order.path.text() &&
                          std::all_of(index.paths.begin(), index.paths.end() - 1,
                                      [&](const FieldPath& path) { return equalities.contains(path.text()); });
        if (!fits)
            continue;
        OrderKey prefix;
        for (auto path = index.paths.begin(); path != index.paths.end() - 1; ++path)
            prefix += *equalities.at(path->text());
        // No key of a field is the beginning of another, and each begins with a kind, which is never 0xff.
        const KeyRange range{prefix, prefix + '\xff'};
        Rows rows;
        SeenRows seen; // An array has an entry for each element.
        if (!found) {
            RETURN_IF_FAILED(collection.walk(index, range, order.descending, [&](RowId row) {
                if (seen.insert(row))
                    rows.push_back(row);
                return rows.size() < most;
            }));
            return std::optional(std::move(rows));
        }
        // Every entry matches: each one's document is read in the walk and handed on.
        bool isHanding = true;
        RETURN_IF_FAILED(collection.walkDocuments(index, range, order.descending, [&](RowId row, Document document) {
            if (seen.insert(row)) {
                rows.push_back(row);
                isHanding = isHanding && found(row, document);
            }
            return rows.size() < most;
        }));
        return std::optional(std::move(rows));
    }
    return std::optional<Rows>();
}

} // namespace

Result<Rows> findMatches(const Collection& collection, const Filter& filter, size_t most)
{
    if (!collection.exists())
        return Rows();
    if (filter.terms.empty() && most == kUnlimited)
        return allRows(collection);

    auto planned = plan(collection, filter);
    RETURN_IF_FAILED(planned);
    std::optional<Rows>& candidates = planned->candidates;
    if (candidates && planned->remainingTerms.empty()) {
        candidates->resize(std::min(most, candidates->size()));
        return std::move(*candidates);
    }

    Rows rows;
    const auto test = [&](RowId row, Document document) {
        if (std::ranges::all_of(planned->remainingTerms, [&](const Filter* term) { return term->matches(document); }))
            rows.push_back(row);
        return rows.size() < most;
    };
    RETURN_IF_FAILED(candidates ? collection.scan(*candidates, test) : collection.scan(test));
    return rows;
}

Result<std::optional<Rows>> walkInOrder(const Collection& collection, const Filter& filter, const Sort& sort,
                                        size_t most, const Collection::DocumentVisitor& found)
{
    if (!collection.exists() || sort.criteria.size() != 1 || most == kUnlimited || most > kMostWalked)
        return std::optional<Rows>();
    if (auto walked = walkCompound(collection, filter, sort, most, found); !walked || *walked)
        return walked;
    const Index* index = collection.indexOn(sort.criteria.front().path.text());
    const bool narrowsElsewhere = std::ranges::any_of(filter.terms, [&](const Filter& term) {
        const Index* text = nullptr;
        return term.path.text() == kIdField || textQuery(collection, term, text) || plainSearchOf(collection, term);
    });
    if (!index || narrowsElsewhere)
        return std::optional<Rows>();

    // Where many documents match, the next few in the index's order hold the page. Where few do, the walk gives up
    // early, having cost about as much as the page would have.
    size_t budget = std::max(kWalkBudgetPerMatch * most, kSmallestWalkBudget);
    const bool descending = sort.criteria.front().descending;

    // Values that indexes hold are tested there, without reading a document.
    std::vector<Collection::Membership> memberships;
    for (const Filter& term : filter.terms) {
        const bool isLookup =
            term.kind == Filter::Kind::Within && term.suitsIndex &&
            std::ranges::all_of(term.ranges, [](const KeyRange& range) { return range.to == range.from + '\0'; });
        if (const Index* member = isLookup ? collection.indexOn(term.path.text()) : nullptr) {
            std::vector<OrderKey> keys;
            for (const KeyRange& range : term.ranges)
                keys.push_back(range.from);
            memberships.emplace_back(member, std::move(keys));
        }
    }
    const bool isLookedUp = memberships.size() == filter.terms.size(); // So too a filter that everything matches.
    const auto mostMeet = isLookedUp && found ? meetMost(collection, memberships) : Result<bool>(false);
    RETURN_IF_FAILED(mostMeet);
    if (isLookedUp && !*mostMeet) {
        Rows rows;
        SeenRows seen;
        const auto isLeft = collection.walkWhere(*index, descending, budget, memberships, [&](RowId row) {
            if (seen.insert(row))
                rows.push_back(row);
            return rows.size() < most;
        });
        RETURN_IF_FAILED(isLeft);
        // Fewer than asked for are all of them only where the walk did not stop short.
        return *isLeft ? std::optional<Rows>() : std::optional(std::move(rows));
    }

    // Each entry's document is read in the walk and tested, and those of the page are handed on as they are read.
    Rows rows;
    SeenRows seen; // An array has an entry for each element.
    bool isHanding = bool(found);
    RETURN_IF_FAILED(collection.walkDocuments(*index, descending, [&](RowId row, Document document) {
        if (!seen.insert(row))
            return true;
        if (filter.matches(document)) {
            rows.push_back(row);
            isHanding = isHanding && found(row, document);
        }
        return rows.size() < most && --budget > 0;
    }));
    const bool isWhole = rows.size() == most || budget > 0;
    return isWhole ? std::optional(std::move(rows)) : std::nullopt;
}

Result<std::optional<size_t>> countByIndex(const Collection& collection, const Filter& filter)
{
    // Every change keeps the number of documents.
    if (filter.kind == Filter::Kind::All && filter.terms.empty() && collection.documentCount())
        return std::optional(size_t(*collection.documentCount()));
    // Each document has one entry for each different value: of one value, never two.
    const bool isOneValue = filter.terms.size() == 1 && filter.terms.front().kind == Filter::Kind::Within &&
                            filter.terms.front().suitsIndex && filter.terms.front().ranges.size() == 1 &&
                            filter.terms.front().ranges.front().to == filter.terms.front().ranges.front().from + '\0';
    const std::string_view path = isOneValue ? filter.terms.front().path.text() : std::string_view();
    const Index* index = isOneValue ? collection.indexOn(path) : nullptr;
    KeyRange range = isOneValue ? filter.terms.front().ranges.front() : KeyRange();
    if (isOneValue && !index) {
        // The entries of one value of a compound index's first field lie together, each of them beginning with it.
        index = collection.indexBeginningWith({path});
        range.to = range.from + '\xff';
    }
    if (!collection.exists() || !index)
        return std::optional<size_t>();
    const auto count =
        index->countsKeys ? collection.countKey(*index, range.from) : collection.countInRange(*index, range);
    RETURN_IF_FAILED(count);
    return std::optional(*count);
}

Result<Rows> sortRows(const Collection& collection, const Rows& rows, const Sort& sort, size_t most)
{
    const size_t count = std::min(most, rows.size());
    if (sort.criteria.empty() || rows.size() <= 1)
        return Rows(rows.begin(), rows.begin() + qsizetype(count));

    const Sort::Criterion& first = sort.criteria.front();
    // A walk of the index meets the rows in proportion to their share of the documents: few rows, and it would give
    // up before finding a page of them.
    const auto documents = collection.documentCount();
    const bool mayFindThem = !documents || double(rows.size()) * double(rows.size() * kEntriesPerDocument) >=
                                               double(count) * double(*documents);
    if (const Index* index = collection.indexOn(first.path.text()); index && sort.criteria.size() == 1 && mayFindThem) {
        auto sorted = sortByIndex(collection, rows, *index, first.descending, count);
        RETURN_IF_FAILED(sorted);
        if (*sorted)
            return std::move(**sorted);
    }
    return sortByDocuments(collection, rows, sort, count);
}

} // namespace docserver

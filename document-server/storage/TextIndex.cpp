#include "document-server/storage/TextIndex.h"

#include "document-server/Errors.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace docserver::text {
namespace {

void appendFolded(QString& folded, char32_t character)
{
    if (character < 0x80) {
        folded += QChar(char16_t(character >= 'A' && character <= 'Z' ? character + ('a' - 'A') : character));
        return;
    }
    // Accents come apart from their letters, and are dropped.
    const QString decomposed = QString::fromUcs4(&character, 1).normalized(QString::NormalizationForm_D);
    for (const char32_t part : decomposed.toUcs4()) {
        if (QChar::category(part) != QChar::Mark_NonSpacing)
            folded += QString::fromUcs4(&part, 1).toCaseFolded();
    }
}

qsizetype characterCount(const QString& text)
{
    return text.size() - std::ranges::count_if(text, [](QChar unit) { return unit.isLowSurrogate(); });
}

/// Reads a pattern as PCRE does, keeping the runs of plain characters that every match must hold in a row.
class RunReader {
public:
    explicit RunReader(const Pattern& pattern) : m_pattern(QString::fromUtf8(pattern.source()).toStdU32String()) {}

    /// Nothing where the pattern can't be read so far as to be sure.
    std::optional<std::vector<std::string>> runs()
    {
        while (m_position < m_pattern.size()) {
            if (!step())
                return std::nullopt;
        }
        endRun();
        return std::move(m_runs);
    }

private:
    bool step()
    {
        const char32_t character = m_pattern[m_position++];
        const bool followsQuantifier = m_followsQuantifier;
        m_followsQuantifier = false;
        switch (character) {
        case '\\':
            return escape();
        case '[':
            return characterClass();
        case '(':
        case ')':
        case '|':
            return false; // What a group or an alternative needs is not needed by every match.
        case '.':
        case '^':
        case '$':
            endRun();
            return true;
        case '?':
        case '*':
        case '+':
            if (!followsQuantifier) // Else it only makes the one before lazy or possessive.
                quantify(character == '+');
            return true;
        case '{':
            return repetition();
        default:
            append(character);
            return true;
        }
    }

    bool escape()
    {
        if (m_position == m_pattern.size())
            return false;
        const char32_t escaped = m_pattern[m_position++];
        if (escaped >= 0x80 || !std::isalnum(int(escaped))) {
            append(escaped);
            return true;
        }
        if (escaped == 'Q') {
            while (m_position < m_pattern.size()) {
                if (m_pattern[m_position] == '\\' && m_position + 1 < m_pattern.size() &&
                    m_pattern[m_position + 1] == 'E') {
                    m_position += 2;
                    return true;
                }
                append(m_pattern[m_position++]);
            }
            return true;
        }
        if (escaped == 'x')
            return hexadecimal();
        // Marks that may follow a letter, as a search without regard to accents allows: the index has none.
        if (const std::u32string_view marks = U"{Mn}*"; escaped == 'p' && m_pattern.substr(m_position, 5) == marks) {
            m_position += marks.size();
            return true;
        }
        // Anchors, and escapes that stand for one character of a kind.
        if (QStringView(u"AzZbBGdDwWsShHvVNRX").contains(QChar(char16_t(escaped)))) {
            endRun();
            return true;
        }
        return false;
    }

    bool hexadecimal()
    {
        const bool braced = m_position < m_pattern.size() && m_pattern[m_position] == '{';
        const size_t first = m_position + (braced ? 1 : 0);
        size_t last = first;
        while (last < m_pattern.size() && last - first < (braced ? 8 : 2) && m_pattern[last] < 0x80 &&
               std::isxdigit(int(m_pattern[last])))
            ++last;
        if (braced && (last == m_pattern.size() || m_pattern[last] != '}'))
            return false;
        char32_t value = 0;
        for (size_t digit = first; digit < last; ++digit) {
            const int lower = std::tolower(int(m_pattern[digit]));
            value = value * 16 + char32_t(lower <= '9' ? lower - '0' : lower - 'a' + 10);
        }
        m_position = last + (braced ? 1 : 0);
        append(value);
        return true;
    }

    /// A class adds to the run only when all of its members fold alike, as [eéÉ] does.
    bool characterClass()
    {
        std::optional<QString> folded;
        bool isPlain = m_position == m_pattern.size() || m_pattern[m_position] != '^';
        for (bool isFirst = true;; isFirst = false) {
            if (m_position == m_pattern.size())
                return false;
            char32_t member = m_pattern[m_position++];
            if (member == ']' && !isFirst)
                break;
            if (member == '\\') {
                if (m_position == m_pattern.size())
                    return false;
                member = m_pattern[m_position++];
                isPlain = isPlain && (member >= 0x80 || !std::isalnum(int(member)));
            } else if (member == '-' || member == '[') {
                isPlain = false; // A range, or a named set.
            }
            QString one;
            appendFolded(one, member);
            isPlain = isPlain && (!folded || *folded == one);
            folded = one;
        }
        if (isPlain && folded) {
            m_run += *folded;
            m_lastLength = folded->size();
        } else {
            endRun();
        }
        return true;
    }

    /// {n}, {n,} or {n,m}.
    bool repetition()
    {
        size_t end = m_position;
        while (end < m_pattern.size() &&
               (m_pattern[end] == ',' || (m_pattern[end] < 0x80 && std::isdigit(int(m_pattern[end])))))
            ++end;
        if (end == m_position || end == m_pattern.size() || m_pattern[end] != '}')
            return false;
        m_position = end + 1;
        quantify(false);
        return true;
    }

    void quantify(bool keepsOne)
    {
        if (!keepsOne)
            m_run.chop(std::min(m_lastLength, m_run.size()));
        endRun();
        m_followsQuantifier = true;
    }

    void append(char32_t character)
    {
        const qsizetype before = m_run.size();
        appendFolded(m_run, character);
        m_lastLength = m_run.size() - before;
    }

    void endRun()
    {
        if (characterCount(m_run) >= qsizetype(kShortestLookup))
            m_runs.push_back(m_run.toStdString());
        m_run.clear();
        m_lastLength = 0;
    }

    const std::u32string m_pattern;
    size_t m_position = 0;
    QString m_run;
    qsizetype m_lastLength = 0;
    bool m_followsQuantifier = false;
    std::vector<std::string> m_runs;
};

} // namespace

std::string fold(std::string_view text)
{
    if (std::ranges::all_of(text, [](char byte) { return (byte & 0x80) == 0; })) {
        std::string folded(text);
        for (char& byte : folded)
            byte = byte >= 'A' && byte <= 'Z' ? char(byte + ('a' - 'A')) : byte;
        return folded;
    }
    QString folded;
    for (const char32_t character : QString::fromUtf8(text.data(), qsizetype(text.size())).toUcs4())
        appendFolded(folded, character);
    return folded.toStdString();
}

std::vector<std::string> requiredTexts(const Pattern& pattern)
{
    if (pattern.options().find('x') != std::string::npos) // Blanks and comments would be taken for text.
        return {};
    // A search without regard to accents has long classes of letters, each folded: read once.
    static PatternFacts<std::vector<std::string>> facts(
        [](const Pattern& read) { return RunReader(read).runs().value_or(std::vector<std::string>()); });
    return facts(pattern);
}

namespace {

/// Nothing where the query is to search every column: FTS5 reads a filter for each entry, so one of all of them
/// only costs.
std::string columnFilter(const std::vector<int>& columns, size_t columnCount)
{
    if (std::set<int>(columns.begin(), columns.end()).size() >= columnCount)
        return {};
    std::string filter = "{";
    for (const int column : columns)
        filter += (filter.size() > 1 ? " c" : "c") + std::to_string(column);
    return filter + "} : ";
}

std::string phraseOf(std::string_view text)
{
    std::string phrase = "\"";
    for (const char byte : text)
        phrase += byte == '"' ? std::string("\"\"") : std::string(1, byte);
    return phrase + '"';
}

/// The trigrams that cover a text side by side, and its last, each with its distance from the text's start.
std::vector<std::pair<std::string, int>> coveringTrigrams(const std::string& text)
{
    std::vector<std::pair<std::string, int>> trigrams;
    const QList<uint> characters = QString::fromStdString(text).toUcs4();
    const qsizetype last = characters.size() - qsizetype(kShortestLookup);
    for (qsizetype start = 0; start <= last; start = start == last ? last + 1 : std::min(start + 3, last)) {
        const QList<uint> trigram = characters.sliced(start, qsizetype(kShortestLookup));
        trigrams.emplace_back(
            QString::fromUcs4(reinterpret_cast<const char32_t*>(trigram.constData()), trigram.size()).toStdString(),
            int(start));
    }
    return trigrams;
}

/// Where one of a query's trigrams lies in a row: its column in the high half, its place in the low.
using Place = qint64;

Place placeOf(int column, int offset)
{
    return (Place(column) << 32) | Place(quint32(offset));
}

/// `holds_run(<table>, <columns>, <offset>...)`: whether some place in one of the columns, a blob of 32-bit numbers,
/// has each of the query's trigrams at its offset from it, as the text that they cover would. It runs for each row
/// that the query finds, so that it allocates nothing once its thread's lists have grown.
void holdsRun(const Fts5ExtensionApi* api, Fts5Context* row, sqlite3_context* result, int count, sqlite3_value** values)
{
    const int trigrams = api->xPhraseCount(row);
    const int columnBytes = sqlite3_value_bytes(values[0]);
    if (count != trigrams + 1 || trigrams == 0 || columnBytes % int(sizeof(qint32)) != 0) {
        sqlite3_result_error(result, "holds_run takes the columns and an offset for each trigram", -1);
        return;
    }
    const auto* columns = static_cast<const char*>(sqlite3_value_blob(values[0]));
    const auto isSearched = [&](int column) {
        for (int byte = 0; byte < columnBytes; byte += int(sizeof(qint32))) {
            qint32 searched = 0;
            std::memcpy(&searched, columns + byte, sizeof(searched));
            if (searched == column)
                return true;
        }
        return false;
    };
    // Each ascending, as FTS5 gives them: by column, then by place.
    thread_local std::vector<std::vector<Place>> places;
    thread_local std::vector<size_t> next;
    thread_local std::vector<int> offsets;
    places.resize(size_t(trigrams));
    next.assign(size_t(trigrams), 0);
    offsets.resize(size_t(trigrams));
    for (int trigram = 0; trigram < trigrams; ++trigram) {
        offsets[size_t(trigram)] = sqlite3_value_int(values[trigram + 1]);
        std::vector<Place>& own = places[size_t(trigram)];
        own.clear();
        Fts5PhraseIter iterator;
        int column = 0;
        int offset = 0;
        if (const int failed = api->xPhraseFirst(row, trigram, &iterator, &column, &offset); failed != SQLITE_OK) {
            sqlite3_result_error_code(result, failed);
            return;
        }
        for (; column >= 0; api->xPhraseNext(row, &iterator, &column, &offset)) {
            // A trigram too near a column's start to follow the text's first has no start there.
            if (offset >= offsets[size_t(trigram)] && isSearched(column))
                own.push_back(placeOf(column, offset - offsets[size_t(trigram)]));
        }
        if (own.empty()) {
            sqlite3_result_int(result, 0);
            return;
        }
    }
    // Each place is where the text would begin. The starts only grow, so that each list is walked once.
    for (const Place start : places[0]) {
        bool holds = true;
        for (size_t trigram = 1; trigram < places.size() && holds; ++trigram) {
            const std::vector<Place>& own = places[trigram];
            size_t& position = next[trigram];
            while (position < own.size() && own[position] < start)
                ++position;
            holds = position < own.size() && own[position] == start;
        }
        if (holds) {
            sqlite3_result_int(result, 1);
            return;
        }
    }
    sqlite3_result_int(result, 0);
}

/// The columns that a blob of 32-bit numbers names, as `rows_with_run` is given them.
std::vector<qint32> columnsOf(sqlite3_value* value)
{
    std::vector<qint32> columns(size_t(sqlite3_value_bytes(value)) / sizeof(qint32));
    if (!columns.empty())
        std::memcpy(columns.data(), sqlite3_value_blob(value), columns.size() * sizeof(qint32));
    return columns;
}

/// One walk of a trigram's rows for `rows_with_run`: the rows that are still candidates, each with the places where
/// the text may begin in it, and those that the walk leaves, with the places that this trigram keeps.
struct RunWalk {
    struct Places {
        std::vector<qint64> rows;
        std::vector<size_t> ends; ///< Of each row's places in `places`.
        std::vector<Place> places;

        void clear()
        {
            rows.clear();
            ends.clear();
            places.clear();
        }
    };

    /// How a row's places after its first are read: until a row of two places or more has read alike both ways, through
    /// FTS5's own calls and from their bytes, then from the bytes alone.
    enum class Reading { Unchecked, Bytes, Calls };

    std::vector<char> isSearched; ///< By column.
    int trigram = 0;
    int offset = 0;
    Places candidates;
    Places kept;
    size_t next = 0; ///< The first candidate that the walk has not passed.
    Reading reading = Reading::Unchecked;
    std::vector<std::pair<int, int>> checked; ///< A row's places read both ways, to compare.
    int failed = SQLITE_OK;
};

/// Reads a number as FTS5 writes it in a list of places: seven bits a byte, the highest first, each byte but the last
/// with its top bit set. Nothing where the bytes end before the number does.
bool readNumber(const unsigned char*& at, const unsigned char* end, int& number)
{
    constexpr int kMostBytes = 5; // A 32-bit number.
    quint32 value = 0;
    for (int byte = 0; byte < kMostBytes && at != end; ++byte) {
        const unsigned char read = *at++;
        value = (value << 7) | (read & 0x7f);
        if ((read & 0x80) == 0) {
            number = int(value);
            return true;
        }
    }
    return false;
}

/// Reads the places of a row's entry after the first, which `iterator` points past: each the distance from the place
/// before plus two, where a 1 and a column's number begin that column's places, counted from its start. Stops early
/// where `visit` returns false, and returns false where the bytes end inside a number.
template <typename Visit>
bool readPlaceBytes(const Fts5PhraseIter& iterator, int column, int offset, Visit&& visit)
{
    constexpr int kNewColumn = 1;
    constexpr int kDistanceBias = 2;
    const unsigned char* at = iterator.a;
    const unsigned char* const end = iterator.b;
    if (!at)
        return true;
    while (at < end) {
        int number = 0;
        if (!readNumber(at, end, number))
            return false;
        if (number == kNewColumn) {
            if (!readNumber(at, end, column) || !readNumber(at, end, number))
                return false;
            offset = 0;
        }
        offset += number - kDistanceBias;
        if (!visit(column, offset))
            return true;
    }
    return true;
}

/// Calls `visit(column, offset)` for each place of the walk's trigram in the row, in FTS5's order (by column, then by
/// place), until it returns false.
template <typename Visit>
int forEachPlace(const Fts5ExtensionApi* api, Fts5Context* row, RunWalk& walk, Visit&& visit)
{
    Fts5PhraseIter iterator;
    int column = 0;
    int offset = 0;
    // The sub-query has this trigram alone, as its only phrase.
    if (const int failed = api->xPhraseFirst(row, 0, &iterator, &column, &offset); failed != SQLITE_OK)
        return failed;
    if (column < 0 || !visit(column, offset))
        return SQLITE_OK;
    if (walk.reading == RunWalk::Reading::Bytes) {
        // Read here in a loop, the entry's bytes cost a fraction of a call through the API for each place.
        if (!readPlaceBytes(iterator, column, offset, visit))
            return SQLITE_CORRUPT;
        return SQLITE_OK;
    }
    if (walk.reading == RunWalk::Reading::Unchecked) {
        walk.checked.clear();
        const bool isRead = readPlaceBytes(iterator, column, offset, [&](int read, int at) {
            walk.checked.emplace_back(read, at);
            return true;
        });
        size_t compared = 0;
        bool isAlike = isRead;
        Fts5PhraseIter calls = iterator;
        int callColumn = column;
        int callOffset = offset;
        for (api->xPhraseNext(row, &calls, &callColumn, &callOffset); isAlike && callColumn >= 0;
             api->xPhraseNext(row, &calls, &callColumn, &callOffset))
            isAlike = compared < walk.checked.size() && walk.checked[compared++] == std::pair(callColumn, callOffset);
        isAlike = isAlike && compared == walk.checked.size();
        if (!isAlike)
            walk.reading = RunWalk::Reading::Calls;
        else if (compared > 0)
            walk.reading = RunWalk::Reading::Bytes;
    }
    for (api->xPhraseNext(row, &iterator, &column, &offset); column >= 0;
         api->xPhraseNext(row, &iterator, &column, &offset)) {
        if (!visit(column, offset))
            break;
    }
    return SQLITE_OK;
}

/// The places, where the text would begin, that the walk's trigram keeps of a row, in the columns searched.
template <typename Keep>
auto keptPlaces(const RunWalk& walk, Keep&& keep)
{
    return [&walk, keep](int column, int offset) {
        // A trigram too near a column's start to follow the text's first has no start there.
        if (offset < walk.offset || size_t(column) >= walk.isSearched.size() || !walk.isSearched[size_t(column)])
            return true;
        return keep(placeOf(column, offset - walk.offset));
    };
}

/// A row of the first trigram's walk: every place that it keeps.
int walkFirstTrigram(const Fts5ExtensionApi* api, Fts5Context* row, void* data)
{
    auto& walk = *static_cast<RunWalk*>(data);
    RunWalk::Places& kept = walk.kept;
    const size_t before = kept.places.size();
    walk.failed = forEachPlace(api, row, walk, keptPlaces(walk, [&kept](Place place) {
                                   kept.places.push_back(place);
                                   return true;
                               }));
    if (walk.failed != SQLITE_OK)
        return walk.failed;
    if (kept.places.size() > before) {
        kept.rows.push_back(api->xRowid(row));
        kept.ends.push_back(kept.places.size());
    }
    return SQLITE_OK;
}

/// A row of a later trigram's walk: of a candidate's places, those that this trigram keeps too.
int walkLaterTrigram(const Fts5ExtensionApi* api, Fts5Context* row, void* data)
{
    auto& walk = *static_cast<RunWalk*>(data);
    const qint64 rowid = api->xRowid(row);
    const RunWalk::Places& candidates = walk.candidates;
    // FTS5 walks a list in ascending order; a row out of it is sought again.
    const std::vector<qint64>& rows = candidates.rows;
    if (walk.next > 0 && walk.next <= rows.size() && rows[walk.next - 1] >= rowid)
        walk.next = size_t(std::ranges::lower_bound(rows, rowid) - rows.begin());
    while (walk.next < rows.size() && rows[walk.next] < rowid)
        ++walk.next;
    if (walk.next == rows.size())
        return SQLITE_DONE; // No candidate is left to meet.
    if (rows[walk.next] != rowid)
        return SQLITE_OK;
    // The candidate's places and this trigram's, both ascending, as FTS5 gives them: by column, then by place.
    const Place* candidate = candidates.places.data() + (walk.next == 0 ? 0 : candidates.ends[walk.next - 1]);
    const Place* const lastCandidate = candidates.places.data() + candidates.ends[walk.next];
    RunWalk::Places& kept = walk.kept;
    const size_t before = kept.places.size();
    walk.failed = forEachPlace(api, row, walk, keptPlaces(walk, [&](Place place) {
                                   while (candidate != lastCandidate && *candidate < place)
                                       ++candidate;
                                   if (candidate == lastCandidate)
                                       return false;
                                   if (*candidate == place)
                                       kept.places.push_back(place);
                                   return true;
                               }));
    if (walk.failed != SQLITE_OK)
        return walk.failed;
    if (kept.places.size() > before) {
        kept.rows.push_back(rowid);
        kept.ends.push_back(kept.places.size());
    }
    return SQLITE_OK;
}

/// Walks the list of each trigram of the query by itself, through FTS5's own cursor, keeping the places where the text
/// may still begin, for `rows_with_run` and `run_places`. `name` is the function's, for its error.
bool walkRun(const Fts5ExtensionApi* api, Fts5Context* row, sqlite3_context* result, int count, sqlite3_value** values,
             const char* name, RunWalk& walk)
{
    const int trigrams = api->xPhraseCount(row);
    if (count != trigrams + 1 || trigrams == 0 || sqlite3_value_bytes(values[0]) % int(sizeof(qint32)) != 0) {
        sqlite3_result_error(result, (name + std::string(" takes the columns and an offset for each trigram")).c_str(),
                             -1);
        return false;
    }
    walk.isSearched.resize(size_t(std::max(api->xColumnCount(row), 0)));
    for (const qint32 column : columnsOf(values[0])) {
        if (column >= 0 && size_t(column) < walk.isSearched.size())
            walk.isSearched[size_t(column)] = true;
    }
    // The first walk's rows grow as they are found: room for as many as the last walk of this thread found, so that
    // they are seldom moved.
    thread_local size_t lastRows = 0;
    thread_local size_t lastPlaces = 0;
    for (; walk.trigram < trigrams; ++walk.trigram) {
        const bool isFirst = walk.trigram == 0;
        walk.offset = sqlite3_value_int(values[walk.trigram + 1]);
        walk.next = 0;
        walk.kept.clear();
        walk.kept.rows.reserve(isFirst ? lastRows : walk.candidates.rows.size());
        walk.kept.ends.reserve(isFirst ? lastRows : walk.candidates.rows.size());
        walk.kept.places.reserve(isFirst ? lastPlaces : walk.candidates.places.size());
        const int walked = api->xQueryPhrase(row, walk.trigram, &walk, isFirst ? walkFirstTrigram : walkLaterTrigram);
        if (walk.failed != SQLITE_OK || walked != SQLITE_OK) {
            sqlite3_result_error_code(result, walk.failed != SQLITE_OK ? walk.failed : walked);
            return false;
        }
        if (isFirst) {
            lastRows = walk.kept.rows.size();
            lastPlaces = walk.kept.places.size();
        }
        std::swap(walk.candidates, walk.kept);
        if (walk.candidates.rows.empty())
            break;
    }
    return true;
}

/// `rows_with_run(<table>, <columns>, <offset>...)`: of the whole table, the rows that hold the text, as a blob of
/// ascending 64-bit row numbers. Called once, for the first row that the query finds, it walks the list of each
/// trigram by itself: for a text that many rows hold, about half as costly as `holds_run` on every row of the query,
/// since a row of a walk costs far less than a row of the statement. It reads each list all the way, so that it only
/// pays where the query finds many rows. The query names no columns: it keeps the places in the columns searched by
/// itself, where FTS5 would copy the places of those columns out of each entry of the walk first.
void rowsWithRun(const Fts5ExtensionApi* api, Fts5Context* row, sqlite3_context* result, int count,
                 sqlite3_value** values)
{
    RunWalk walk;
    if (!walkRun(api, row, result, count, values, kRowsWithRunFunction, walk))
        return;
    const std::vector<qint64>& rows = walk.candidates.rows;
    sqlite3_result_blob64(result, rows.data(), rows.size() * sizeof(qint64), SQLITE_TRANSIENT);
}

/// `run_places(<table>, <columns>, <offset>...)`: the same walk, giving the places too, as `RunPlaces::read` takes
/// them: the number of rows, the rows, the end of each one's places, and the places, each a 64-bit number.
void runPlaces(const Fts5ExtensionApi* api, Fts5Context* row, sqlite3_context* result, int count,
               sqlite3_value** values)
{
    RunWalk walk;
    if (!walkRun(api, row, result, count, values, kRunPlacesFunction, walk))
        return;
    const RunWalk::Places& found = walk.candidates;
    const size_t numbers = 1 + found.rows.size() * 2 + found.places.size();
    // Made where SQLite keeps it, so that it is not copied again.
    auto* const blob = static_cast<qint64*>(sqlite3_malloc64(numbers * sizeof(qint64)));
    if (!blob) {
        sqlite3_result_error_nomem(result);
        return;
    }
    blob[0] = qint64(found.rows.size());
    qint64* next = std::ranges::copy(found.rows, blob + 1).out;
    next = std::ranges::copy(found.ends, next).out;
    std::ranges::copy(found.places, next);
    sqlite3_result_blob64(result, blob, numbers * sizeof(qint64), sqlite3_free);
}

} // namespace

std::string columnQuery(const std::vector<int>& columns, size_t columnCount, const std::vector<std::string>& texts)
{
    const std::string filter = columnFilter(columns, columnCount);
    // The index only narrows, so that a text's trigrams need not be looked up as a phrase, nor each of them: those
    // that cover it side by side, and its last, find much the same rows from far fewer entries.
    std::string query;
    for (const std::string& text : texts) {
        for (const auto& [trigram, offset] : coveringTrigrams(text))
            query += (query.empty() ? "" : " AND ") + filter + phraseOf(trigram);
    }
    return query;
}

RunLookup runLookup(const std::vector<int>& columns, size_t columnCount, const std::string& text)
{
    // A phrase of every trigram of the text would be exact by itself, but FTS5 reads each of them all the way, where
    // the few that cover the text find the same rows and a few more from far fewer entries, and the places of those
    // few in each row tell the rest.
    const std::set<int> distinct(columns.begin(), columns.end());
    RunLookup lookup{columnQuery(columns, columnCount, {text}), {}, {distinct.begin(), distinct.end()}, {}};
    for (const auto& [trigram, offset] : coveringTrigrams(text)) {
        lookup.offsets.push_back(offset);
        lookup.phrases.push_back(phraseOf(trigram));
    }
    return lookup;
}

std::string RunLookup::walkQuery(size_t first, size_t last) const
{
    std::string query;
    for (size_t phrase = first; phrase < last && phrase < phrases.size(); ++phrase)
        query += (query.empty() ? "" : " AND ") + phrases[phrase];
    return query;
}

std::optional<RunPlaces> RunPlaces::read(std::span<const char> blob)
{
    const size_t numbers = blob.size() / sizeof(qint64);
    qint64 rows = 0;
    if (blob.size() % sizeof(qint64) != 0 || numbers == 0)
        return std::nullopt;
    std::memcpy(&rows, blob.data(), sizeof(rows));
    if (rows < 0 || size_t(rows) > (numbers - 1) / 2)
        return std::nullopt;
    const auto numbersFrom = [&](size_t first, size_t count) {
        std::vector<qint64> read(count);
        if (count > 0)
            std::memcpy(read.data(), blob.data() + first * sizeof(qint64), count * sizeof(qint64));
        return read;
    };
    RunPlaces places{numbersFrom(1, size_t(rows)), numbersFrom(1 + size_t(rows), size_t(rows)),
                     numbersFrom(1 + 2 * size_t(rows), numbers - 1 - 2 * size_t(rows))};
    // Each row's places end after the one before's, and the last where the places do.
    qint64 end = 0;
    for (const qint64 next : places.ends) {
        if (next < end)
            return std::nullopt;
        end = next;
    }
    if (size_t(end) != places.places.size())
        return std::nullopt;
    return places;
}

std::vector<qint64> rowsInBoth(const RunPlaces& first, const RunPlaces& second)
{
    std::vector<qint64> rows;
    const auto placesOf = [](const RunPlaces& walk, size_t row) {
        return std::span(walk.places)
            .subspan(size_t(row == 0 ? 0 : walk.ends[row - 1]),
                     size_t(walk.ends[row] - (row == 0 ? 0 : walk.ends[row - 1])));
    };
    for (size_t one = 0, other = 0; one < first.rows.size() && other < second.rows.size();) {
        if (first.rows[one] != second.rows[other]) {
            (first.rows[one] < second.rows[other] ? one : other)++;
            continue;
        }
        const auto ours = placesOf(first, one);
        const auto theirs = placesOf(second, other);
        for (auto place = ours.begin(), met = theirs.begin(); place != ours.end() && met != theirs.end();) {
            if (*place == *met) {
                rows.push_back(first.rows[one]);
                break;
            }
            ++(*place < *met ? place : met);
        }
        ++one;
        ++other;
    }
    return rows;
}

Result<> addFunctions(sqlite3* connection)
{
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection, "SELECT fts5(?1)", -1, &statement, nullptr) == SQLITE_OK) {
        sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
        sqlite3_step(statement);
    }
    sqlite3_finalize(statement);
    if (!api || api->xCreateFunction(api, kHoldsRunFunction, nullptr, holdsRun, nullptr) != SQLITE_OK ||
        api->xCreateFunction(api, kRowsWithRunFunction, nullptr, rowsWithRun, nullptr) != SQLITE_OK ||
        api->xCreateFunction(api, kRunPlacesFunction, nullptr, runPlaces, nullptr) != SQLITE_OK)
        return failure(Code::InternalError, "The text index's functions could not be added",
                       sqlite3_errmsg(connection));
    return {};
}

} // namespace docserver::text

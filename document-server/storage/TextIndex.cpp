#include "document-server/storage/TextIndex.h"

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

} // namespace

std::string columnQuery(const std::vector<int>& columns, size_t columnCount, const std::vector<std::string>& texts)
{
    const std::string filter = columnFilter(columns, columnCount);
    // The index only narrows, so that a text's trigrams need not be looked up as a phrase, nor each of them: those
    // that cover it side by side, and its last, find much the same rows from far fewer entries.
    std::string query;
    for (const std::string& text : texts) {
        const QList<uint> characters = QString::fromStdString(text).toUcs4();
        const qsizetype last = characters.size() - qsizetype(kShortestLookup);
        for (qsizetype start = 0; start <= last; start = start == last ? last + 1 : std::min(start + 3, last)) {
            const QList<uint> trigram = characters.sliced(start, qsizetype(kShortestLookup));
            if (!query.empty())
                query += " AND ";
            query += filter +
                     phraseOf(QString::fromUcs4(reinterpret_cast<const char32_t*>(trigram.constData()), trigram.size())
                                  .toStdString());
        }
    }
    return query;
}

std::string phraseQuery(const std::vector<int>& columns, size_t columnCount, const std::string& text)
{
    // The trigram tokenizer makes a phrase of every trigram of the text, each following the one before in one column.
    return columnFilter(columns, columnCount) + phraseOf(text);
}

} // namespace docserver::text

#include "platform/Json.h"

#include "platform/JsonListHelpers.h"
#include "platform/JsonNames.h"
#include "platform/JsonTexts.h"
#include "platform/JsonWriter.h"
#include "platform/Values.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <charconv>
#include <cstring>
#include <deque>
#include <map>
#include <thread>

namespace json {
namespace {

bool isDigit(char character)
{
    return character >= '0' && character <= '9';
}

bool isBlank(char character)
{
    return character == ' ' || character == '\n' || character == '\r' || character == '\t';
}

/// The number at `at`, which it moves past, where the full reader would read it alike.
std::optional<QVariant> numberAt(const char*& at, const char* end)
{
    const char* const start = at;
    if (at != end && *at == '-')
        ++at;
    const char* const digits = at;
    // Read as they are looked at; a run longer than any that fits in 64 bits is read again below.
    uint64_t whole = 0;
    while (at != end && isDigit(*at))
        whole = whole * 10 + uint64_t(*at++ - '0');
    // No leading zeros, and no minus zero, which the full reader keeps as a decimal.
    if (at == digits || (*digits == '0' && (at - digits > 1 || digits != start)))
        return std::nullopt;
    bool isWhole = true;
    if (at != end && *at == '.') {
        isWhole = false;
        const char* const fraction = ++at;
        while (at != end && isDigit(*at))
            ++at;
        if (at == fraction)
            return std::nullopt;
    }
    if (at != end && (*at == 'e' || *at == 'E'))
        return std::nullopt;
    if (isWhole) {
        constexpr qsizetype kSafeDigits = 18; // 10^18 - 1 is below 2^63 - 1, and so is its negative above -2^63
        if (at - digits <= kSafeDigits)
            return QVariant(digits != start ? -qint64(whole) : qint64(whole));
        qint64 read = 0;
        const auto [readTo, failure] = std::from_chars(start, at, read);
        return failure == std::errc() && readTo == at ? std::optional<QVariant>(read) : std::nullopt;
    }
    bool ok = false;
    const double decimal = QByteArrayView(start, at - start).toDouble(&ok);
    if (!ok || !std::isfinite(decimal))
        return std::nullopt;
    // As in the full reader, a decimal without a fraction ("700.0") is whole where it fits in 64 bits.
    constexpr double kBeyondWhole = 0x1p63;
    if (std::trunc(decimal) == decimal && decimal >= -kBeyondWhole && decimal < kBeyondWhole)
        return QVariant(qint64(decimal));
    return QVariant(decimal);
}

/// Reads the common run of JSON straight into values, in one pass. It gives up, so that the full reader decides, on
/// anything that it does not read exactly as that reader would: malformed text, numbers that are not plain
/// integers or decimals in range, text that is not UTF-8, and deep nesting.
class DirectReader {
public:
    explicit DirectReader(const QByteArray& text) : m_at(text.constData()), m_end(text.constData() + text.size()) {}
    DirectReader(const char* begin, const char* end) : m_at(begin), m_end(end) {}
    ~DirectReader() { keptNames::giveBack(std::move(m_names)); }
    Q_DISABLE_COPY_MOVE(DirectReader)

    std::optional<QVariant> document()
    {
        skipBlanks();
        if (m_at == m_end || (*m_at != '{' && *m_at != '['))
            return std::nullopt;
        std::optional<QVariant> read = value();
        skipBlanks();
        return m_at == m_end ? read : std::nullopt;
    }

    /// How far a text that arrives piece by piece has been read.
    enum class Progress {
        Waiting, ///< for more of it
        Whole,   ///< it has ended, as far as it has come
        Broken,  ///< it is not what this reader reads: only the full reader can tell what it is
    };

    /// Where a text read piece by piece now lies, longer: its bytes so far are the same, only moved to `begin`.
    void moveTo(const char* begin, const char* oldBegin, const char* end)
    {
        m_at = begin + (m_at - oldBegin);
        m_end = end;
    }

    /// Reads on as far as the text has come. The outer object's members, and the elements of the outer array or of a
    /// list that is a member of the outer object, are read one at a time: one that has not wholly come is read again
    /// once more has. Nothing kept between the calls points into the text, which may move.
    Progress readOn()
    {
        while (m_stage != Stage::Ended) {
            const char* const mark = m_at;
            const int depth = m_depth;
            const Step step = stepOn();
            if (step == Step::Done)
                continue;
            m_depth = depth;
            // A part cut off by the end of what has come fails within a few bytes of it.
            if (step == Step::Broken || m_end - m_at > kLongestCut) {
                m_stage = Stage::Ended;
                return Progress::Broken;
            }
            m_at = mark;
            return Progress::Waiting;
        }
        skipBlanks();
        return m_at == m_end ? Progress::Whole : Progress::Broken;
    }

    /// See `Reader::readListWith`.
    void readListWith(const QString& name, std::function<ListReader()> makeReader)
    {
        m_listName = name;
        m_listReaders = std::move(makeReader);
    }

    /// How far the text has been read, from its beginning at `begin`.
    qsizetype offset(const char* begin) const { return m_at - begin; }

    /// The outer value, once `readOn` has found the text whole.
    QVariant takeResult() { return std::move(m_result); }

private:
    /// What the streamed reading is in.
    enum class Stage { Start, OuterObject, OuterArray, MemberList, Ended };
    enum class Step { Done, Short, Broken };

    /// The most bytes before the end of a text at which a part that is cut off there can fail: "\uD83C\u" of a pair.
    static constexpr qsizetype kLongestCut = 16;

    Step stepOn()
    {
        skipBlanks();
        if (m_at == m_end)
            return Step::Short;
        switch (m_stage) {
        case Stage::Start:
            if (*m_at != '{' && *m_at != '[')
                return Step::Broken;
            m_stage = *m_at == '{' ? Stage::OuterObject : Stage::OuterArray;
            ++m_at;
            ++m_depth;
            m_isFirst = true;
            return Step::Done;
        case Stage::OuterObject:
            return memberOn();
        case Stage::OuterArray:
        case Stage::MemberList:
            return elementOn();
        case Stage::Ended:
            break;
        }
        return Step::Broken;
    }

    Step memberOn()
    {
        if (!m_isFirst && !m_isAfterComma) {
            if (*m_at == ',') {
                ++m_at;
                m_isAfterComma = true;
                return Step::Done;
            }
            if (*m_at != '}')
                return Step::Broken;
        }
        if (*m_at == '}') {
            if (m_isAfterComma)
                return Step::Broken;
            ++m_at;
            --m_depth;
            m_result = placed(m_outer);
            m_stage = Stage::Ended;
            return Step::Done;
        }
        Name* const key = *m_at == '"' ? name(m_lastKey) : nullptr;
        if (!key || !take(':'))
            return Step::Short;
        skipBlanks();
        if (m_at == m_end)
            return Step::Short;
        if (*m_at == '[') {
            if (++m_depth > kDeepest)
                return Step::Broken;
            ++m_at;
            m_lastKey = key;
            m_stage = Stage::MemberList;
            m_isFirst = true;
            m_isAfterComma = false;
            if (m_listReaders && key->text == m_listName)
                m_helpers = std::make_unique<ListHelpers>(helperThreads(), m_listReaders);
            return Step::Done;
        }
        auto member = value(key);
        // A number that ends where the text has come so far may go on.
        if (!member || m_at == m_end)
            return Step::Short;
        m_outer.emplace_back(key, std::move(*member));
        m_lastKey = key;
        m_isFirst = false;
        m_isAfterComma = false;
        return Step::Done;
    }

    Step elementOn()
    {
        const char closing = ']';
        if (!m_isFirst && !m_isAfterComma) {
            if (*m_at == ',') {
                ++m_at;
                m_isAfterComma = true;
                return Step::Done;
            }
            if (*m_at != closing)
                return Step::Broken;
        }
        if (*m_at == closing) {
            if (m_isAfterComma)
                return Step::Broken;
            ++m_at;
            --m_depth;
            m_listBytes = 0;
            if (m_helpers) {
                const bool isRead = m_helpers->finish(m_elements);
                m_helpers.reset();
                if (!isRead)
                    return Step::Broken;
            }
            if (m_stage == Stage::OuterArray) {
                m_result = std::move(m_elements);
                m_stage = Stage::Ended;
            } else {
                m_outer.emplace_back(m_lastKey, std::move(m_elements));
                m_elements = {};
                m_stage = Stage::OuterObject;
                m_isFirst = false;
                m_isAfterComma = false;
            }
            return Step::Done;
        }
        if (m_helpers) {
            const char* end = nullptr;
            if (const Step spanned = elementEnd(end); spanned != Step::Done) {
                m_at = m_end; // where the cut lies
                return spanned;
            }
            m_helpers->add(std::string_view(m_at, size_t(end - m_at)));
            m_at = end;
        } else {
            const char* const start = m_at;
            auto element = value(m_stage == Stage::MemberList ? m_lastKey : nullptr);
            if (!element || m_at == m_end)
                return Step::Short;
            m_elements.append(std::move(*element));
            m_listBytes += m_at - start;
            if (m_listBytes >= kHelpedFrom && m_mayBeHelped && helperThreads() > 0) {
                m_helpers = std::make_unique<ListHelpers>(helperThreads(), [depth = m_depth] {
                    // Each helper's reader keeps its names and recent texts from one batch to the next.
                    return [reader = std::make_shared<DirectReader>(nullptr, nullptr),
                            depth](QByteArrayView text, int count, QVariantList& read) {
                        return reader->elements(text, depth, count, read);
                    };
                });
                // Where no thread could be started, this one reads on as before.
                m_mayBeHelped = m_helpers->isHelped();
                if (!m_mayBeHelped)
                    m_helpers.reset();
            }
        }
        m_isFirst = false;
        m_isAfterComma = false;
        return Step::Done;
    }

public:
    /// Reads `count` elements of a list at `depth` from their texts, each followed by a comma, into `elements`: false
    /// where any of them is not what this reader reads.
    bool elements(QByteArrayView written, int depth, int count, QVariantList& elements)
    {
        m_at = written.data();
        m_end = written.data() + written.size();
        elements.reserve(count);
        for (int element = 0; element < count; ++element) {
            m_depth = depth;
            auto read = value();
            if (!read || !take(','))
                return false;
            elements.append(std::move(*read));
        }
        skipBlanks();
        return m_at == m_end;
    }

private:
    /// From how many bytes of a list's elements the rest are read by helpers: past a page of 100 assets.
    static constexpr qsizetype kHelpedFrom = 256 * 1024;

    /// Beside the thread that the text comes on, which finds where each element ends.
    static int helperThreads()
    {
        constexpr int kMostHelpers = 3;
        static const int threads = std::min(kMostHelpers, int(std::thread::hardware_concurrency()) - 1);
        return threads;
    }

    /// Where the element at hand ends, by its brackets and its texts' quotes alone: its helper finds whatever else
    /// may be wrong with it.
    Step elementEnd(const char*& end) const
    {
        const char first = *m_at;
        if (first == '"') {
            const char* const closing = closingQuote(m_at + 1);
            if (!closing)
                return Step::Short;
            end = closing + 1;
            return Step::Done;
        }
        if (first != '{' && first != '[') {
            // A number or a word, which goes on until something else begins.
            const char* at = m_at;
            while (at != m_end && *at != ',' && *at != ']' && *at != '}' && *at != ' ' && *at != '\n' && *at != '\r' &&
                   *at != '\t')
                ++at;
            if (at == m_at)
                return Step::Broken;
            if (at == m_end)
                return Step::Short;
            end = at;
            return Step::Done;
        }
        int depth = 0;
        for (const char* at = m_at; at != m_end; ++at) {
            switch (*at) {
            case '"':
                at = closingQuote(at + 1);
                if (!at)
                    return Step::Short;
                break;
            case '{':
            case '[':
                ++depth;
                break;
            case '}':
            case ']':
                if (--depth == 0) {
                    end = at + 1;
                    return Step::Done;
                }
                break;
            default:
                break;
            }
        }
        return Step::Short;
    }

    /// The quote that closes a text whose bytes begin at `at`, past any escaped one; null where it has not come.
    const char* closingQuote(const char* at) const { return texts::closingQuote(at, m_end); }

    static constexpr int kDeepest = 512;

    using Members = std::vector<std::pair<Name*, QVariant>>;

    void skipBlanks()
    {
        while (m_at != m_end && isBlank(*m_at))
            ++m_at;
    }

    bool take(char expected)
    {
        skipBlanks();
        if (m_at == m_end || *m_at != expected)
            return false;
        ++m_at;
        return true;
    }

    bool takeWord(std::string_view word)
    {
        if (size_t(m_end - m_at) < word.size() || std::string_view(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        return true;
    }

    /// `owner` is the name of the member that holds the value, directly or as an element of a list, if any.
    std::optional<QVariant> value(Name* owner = nullptr)
    {
        skipBlanks();
        if (m_at == m_end)
            return std::nullopt;
        switch (*m_at) {
        case '{':
            return object(owner);
        case '[':
            return array(owner);
        case '"': {
            auto read = owner ? textOf(*owner) : text();
            return read ? std::optional<QVariant>(std::move(*read)) : std::nullopt;
        }
        case 't':
            return takeWord("true") ? std::optional<QVariant>(true) : std::nullopt;
        case 'f':
            return takeWord("false") ? std::optional<QVariant>(false) : std::nullopt;
        case 'n':
            return takeWord("null") ? std::optional<QVariant>(values::null()) : std::nullopt;
        default:
            return number();
        }
    }

    std::optional<QVariant> object(Name* owner)
    {
        if (++m_depth > kDeepest)
            return std::nullopt;
        ++m_at;
        // The members are read first, and then placed: the objects of a reply mostly have the same names.
        if (m_members.size() < size_t(m_depth))
            m_members.resize(size_t(m_depth)); // which leaves those of the objects around this one where they are
        Members& read = m_members[size_t(m_depth - 1)];
        read.clear();
        Name* key = nullptr;
        if (!take('}')) {
            do {
                skipBlanks();
                key = m_at != m_end && *m_at == '"' ? (key ? name(key) : firstName(owner)) : nullptr;
                if (!key || !take(':'))
                    return std::nullopt;
                auto member = value(key);
                if (!member)
                    return std::nullopt;
                read.emplace_back(key, std::move(*member));
            } while (take(','));
            if (!take('}'))
                return std::nullopt;
        }
        --m_depth;
        QVariantMap made = placed(read);
        read.clear();
        return made;
    }

    /// An object of the members read. Where the object before with the same first name had the same names, in order,
    /// its map is copied, which places each member without comparing names; else each is placed by its name.
    QVariantMap placed(Members& read)
    {
        if (read.empty())
            return {};
        Shape& shape = read.front().first->shape;
        const bool isSame = std::equal(shape.names.begin(), shape.names.end(), read.begin(), read.end(),
                                       [](const Name* name, const auto& member) { return name == member.first; });
        if (isSame && !shape.prototype.empty()) {
            std::map<QString, QVariant> members = shape.prototype;
            auto at = members.begin();
            for (auto& member : read)
                (at++)->second.swap(member.second); // leaves a null to be cleared, where a move made one more
            return QVariantMap(std::move(members));
        }
        std::map<QString, QVariant> members = inserted(read);
        if (!isSame) {
            shape.names.clear();
            for (const auto& member : read)
                shape.names.push_back(member.first);
            shape.prototype.clear();
        } else if (std::equal(members.begin(), members.end(), read.begin(), read.end(),
                              [](const auto& placed, const auto& member) {
                                  return placed.first.constData() == member.first->text.constData();
                              })) {
            // Seen twice, and in the order in which a map keeps them: the next ones are copies.
            for (const auto& member : members)
                shape.prototype.emplace_hint(shape.prototype.end(), member.first, QVariant());
        }
        return QVariantMap(std::move(members));
    }

    /// Each member placed by its name; a later one of the same name replaces the earlier.
    static std::map<QString, QVariant> inserted(Members& read)
    {
        std::map<QString, QVariant> members;
        // Written from stored documents, the names mostly come in order. While they do, as their bytes show, each is
        // placed after the last at once; `last` is the greatest name so far, when its bytes can tell its order.
        std::string_view last;
        for (auto& [key, member] : read) {
            if (members.empty() || (!last.empty() && !key->plain.empty() && last < key->plain)) {
                members.emplace_hint(members.end(), key->text, std::move(member));
                last = key->plain;
            } else if (const auto placed = members.insert_or_assign(key->text, std::move(member));
                       std::next(placed.first) == members.end()) {
                last = key->plain;
            }
        }
        return members;
    }

    std::optional<QVariant> array(Name* owner)
    {
        if (++m_depth > kDeepest)
            return std::nullopt;
        ++m_at;
        QVariantList elements;
        if (!take(']')) {
            do {
                auto element = value(owner);
                if (!element)
                    return std::nullopt;
                elements.append(std::move(*element));
            } while (take(','));
            if (!take(']'))
                return std::nullopt;
        }
        --m_depth;
        return elements;
    }

    std::optional<QVariant> number() { return numberAt(m_at, m_end); }

    /// The names of the objects of a reply repeat, mostly in the same order: each is first guessed to be the name that
    /// followed `previous` before, then looked up by its bytes, and only made when it is new.
    Name* name(Name* previous)
    {
        if (previous && previous->next && isAt(previous->next->plain)) {
            m_at += previous->next->plain.size() + 2;
            return previous->next;
        }
        return nameLookedUp(previous);
    }

    /// The first name of an object under `owner`, if any: first guessed to be the one that came first there before.
    Name* firstName(Name* owner)
    {
        if (owner && owner->first && isAt(owner->first->plain)) {
            m_at += owner->first->plain.size() + 2;
            return owner->first;
        }
        Name* const found = nameLookedUp(nullptr);
        if (owner)
            owner->first = found;
        return found;
    }

    /// A name that did not follow `previous` as it did before: the first of an object, or one that is new. Apart from
    /// `name`, which each member calls, so that the guess costs no more than its comparison.
    [[gnu::noinline]] Name* nameLookedUp(Name* previous)
    {
        const char* const start = m_at;
        const char* end = start + 1;
        while (end != m_end && *end != '"' && *end != '\\' && uchar(*end) >= 0x20 && uchar(*end) < 0x80)
            ++end;
        const bool isPlain = end != m_end && *end == '"';
        const std::string_view plain =
            isPlain ? std::string_view(start + 1, size_t(end - start - 1)) : std::string_view();
        Name* found = nullptr;
        if (const auto known = isPlain ? m_names->find(plain) : m_names->end(); known != m_names->end()) {
            m_at = end + 1;
            found = &known->second;
        } else {
            auto read = text();
            if (!read)
                return nullptr;
            // An escaped name is kept by its bytes too, quotes and all, which no plain name's bytes hold.
            const std::string_view written = isPlain ? plain : std::string_view(start, size_t(m_at - start));
            const auto made = m_names->try_emplace(std::string(written), Name{std::move(*read)}).first;
            found = &made->second;
            if (isPlain)
                found->plain = made->first;
        }
        if (previous)
            previous->next = found;
        return found;
    }

    /// Whether the text at hand is `plain` between quotes.
    bool isAt(std::string_view plain) const
    {
        const auto size = qsizetype(plain.size());
        return size > 0 && m_end - m_at >= size + 2 && m_at[size + 1] == '"' &&
               sameBytes(m_at + 1, plain.data(), plain.size());
    }

    /// A text under `owner`, at the opening quote: one of its recent texts again where the bytes are the same.
    std::optional<QString> textOf(Name& owner)
    {
        bool isASCII = false;
        const char* const end = owner.looksAmongRecent() ? plainEnd(isASCII) : nullptr;
        if (!end)
            return text();
        const std::string_view written(m_at + 1, size_t(end - m_at - 1));
        const bool mayShare = Name::mayShare(written);
        if (mayShare) {
            if (const QString* recent = owner.recentText(written)) {
                m_at = end + 1;
                return *recent;
            }
        }
        auto read = plainText(end, isASCII);
        if (read && mayShare)
            owner.remember(written, *read);
        return read;
    }

    /// At the opening quote: the closing quote of a text without escapes or control characters, and whether the text
    /// is ASCII; null for a text that has any.
    const char* plainEnd(bool& isASCII) const { return texts::plainEnd(m_at, m_end, isASCII); }

    /// The text at the opening quote that ends at `end`, as `plainEnd` found it.
    std::optional<QString> plainText(const char* end, bool isASCII)
    {
        const char* const start = m_at + 1;
        m_at = end + 1;
        return texts::plainText(start, end, isASCII);
    }

    /// At the opening quote.
    std::optional<QString> text()
    {
        // Most texts have no escapes, and are made at once.
        bool isASCII = false;
        if (const char* const end = plainEnd(isASCII))
            return plainText(end, isASCII);
        ++m_at;
        return texts::escapedText(m_at, m_end);
    }

    const char* m_at;
    const char* m_end;
    int m_depth = 0;
    std::unique_ptr<Names> m_names = keptNames::take();
    std::deque<Members> m_members; ///< Those of each object being read, by its depth; they keep their room.

    // Of a text read as it comes: the outer object's members or the list's elements so far, and the name of the
    // member last read, which is the list's while its elements are read.
    Stage m_stage = Stage::Start;
    bool m_isFirst = true;
    bool m_isAfterComma = false;
    Name* m_lastKey = nullptr;
    Members m_outer;
    QVariantList m_elements;
    qsizetype m_listBytes = 0;              ///< Of the elements of the list read so far on this thread.
    std::unique_ptr<ListHelpers> m_helpers; ///< Once the list is long enough to be worth them.
    bool m_mayBeHelped = true;
    QString m_listName;                        ///< Of the outer object's list that the caller's readers read.
    std::function<ListReader()> m_listReaders; ///< Those readers, from the list's first element.
    QVariant m_result;
};

} // namespace

Result<QVariant> parse(const QByteArray& text)
{
    // A large reply is read once, not first into JSON values and then again into these.
    if (std::optional<QVariant> read = DirectReader(text).document())
        return std::move(*read);
    QJsonParseError failure{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &failure);
    if (failure.error != QJsonParseError::NoError) {
        return Error{kErrorDomain, failure.error,
                     QString("Invalid JSON at byte %1: %2.").arg(failure.offset).arg(failure.errorString())};
    }
    return document.toVariant();
}

std::optional<QVariant> number(QByteArrayView written)
{
    const char* at = written.data();
    const char* const end = written.data() + written.size();
    if (std::optional<QVariant> read = at != end ? numberAt(at, end) : std::nullopt; read && at == end)
        return read;
    // What the full reader makes of it, as `parse` would for a text that holds it.
    const QByteArray listed = '[' + written.toByteArray() + ']';
    QJsonParseError failure{};
    const QJsonDocument document = QJsonDocument::fromJson(listed, &failure);
    if (failure.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1 ||
        !document.array().at(0).isDouble())
        return std::nullopt;
    return document.toVariant().toList().value(0);
}

std::optional<QVariant> value(QByteArrayView written)
{
    while (!written.isEmpty() && isBlank(written.front()))
        written = written.sliced(1);
    while (!written.isEmpty() && isBlank(written.back()))
        written.chop(1);
    if (written.size() >= 2 && written.front() == '"' && written.back() == '"') {
        // Most texts hold nothing to unescape or check beyond their UTF-8.
        const QByteArrayView inner = written.sliced(1, written.size() - 2);
        if (std::ranges::none_of(inner, [](char byte) { return byte == '\\' || byte == '"' || uchar(byte) < 0x20; }) &&
            inner.isValidUtf8())
            return QString::fromUtf8(inner);
    }
    if (written.startsWith('{') || written.startsWith('[')) {
        Result<QVariant> read = parse(written.toByteArray());
        return read ? std::optional<QVariant>(std::move(*read)) : std::nullopt;
    }
    // Anything else as the one element of a list.
    const Result<QVariant> listed = parse('[' + written.toByteArray() + ']');
    if (!listed || !values::isList(*listed) || listed->toList().size() != 1)
        return std::nullopt;
    return listed->toList().constFirst();
}

Result<QVariantMap> parseObject(const QByteArray& text)
{
    const Result<QVariant> value = parse(text);
    RETURN_IF_FAILED(value);
    if (!values::isMap(*value))
        return Error{kErrorDomain, QJsonParseError::MissingObject, "The JSON text does not hold an object."};
    return value->toMap();
}

struct Reader::State {
    QByteArray text;
    DirectReader reader{text.constData(), text.constData()};
    DirectReader::Progress progress = DirectReader::Progress::Waiting;
    /// The size of text before which a part that has not wholly come is not read again: as much again as has come of
    /// it, so that a large member that comes in many small pieces is read a few times, not once for each piece.
    qsizetype readsAgainAt = 0;
};

Reader::Reader() : m_state(std::make_unique<State>()) {}
Reader::Reader(Reader&&) noexcept = default;
Reader& Reader::operator=(Reader&&) noexcept = default;
Reader::~Reader() = default;

void Reader::reserve(qint64 size)
{
    // Room that is never written is never faulted in, but a peer's word is not taken for more than this.
    constexpr qint64 kMostReserved = 64 * 1024 * 1024;
    State& state = *m_state;
    if (size <= state.text.capacity() || size > kMostReserved)
        return;
    const char* const oldBegin = state.text.constData();
    state.text.reserve(size);
    state.reader.moveTo(state.text.constData(), oldBegin, state.text.constData() + state.text.size());
}

void Reader::readListWith(const QString& name, std::function<ListReader()> makeReader)
{
    m_state->reader.readListWith(name, std::move(makeReader));
}

void Reader::add(QByteArrayView piece)
{
    State& state = *m_state;
    const char* const oldBegin = state.text.constData();
    state.text.append(piece);
    if (state.progress == DirectReader::Progress::Broken)
        return;
    state.reader.moveTo(state.text.constData(), oldBegin, state.text.constData() + state.text.size());
    if (state.progress == DirectReader::Progress::Waiting && state.text.size() < state.readsAgainAt)
        return;
    state.progress = state.reader.readOn();
    if (state.progress == DirectReader::Progress::Waiting)
        state.readsAgainAt = 2 * state.text.size() - state.reader.offset(state.text.constData());
}

Result<QVariant> Reader::finish()
{
    State& state = *m_state;
    if (state.progress == DirectReader::Progress::Waiting)
        state.progress = state.reader.readOn(); // what came since it was last read
    if (state.progress == DirectReader::Progress::Whole)
        return state.reader.takeResult();
    return parse(state.text);
}

const QByteArray& Reader::text() const
{
    return m_state->text;
}

QByteArray serialize(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantMap)
        return write(*static_cast<const QVariantMap*>(value.constData()));
    if (value.typeId() == QMetaType::QVariantList)
        return write(*static_cast<const QVariantList*>(value.constData()));
    return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
}

} // namespace json

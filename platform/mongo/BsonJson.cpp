#include "platform/mongo/BsonJson.h"

#include "platform/JsonEscape.h"

#include <QLocale>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace mongo {
namespace {

/// The room being written: the next byte, and the end of what may be written. Kept in locals through a document's
/// members, where the compiler holds them in registers: stored in an object, they were read again after every byte
/// that was written, since a byte that is written might be one of theirs.
struct Room {
    char* at;
    char* limit;
};

/// Writes straight into the room at the end of a byte array, which grows as a vector's does, and leaves the array
/// holding exactly what was written. A page's documents are written one after another into the same array, so that
/// after its first few each costs no allocation.
class Output {
public:
    explicit Output(QByteArray& json) : m_json(json), m_size(json.size())
    {
        // The room that the array has already, as the next document of a page finds it.
        if (roomAtEnd(m_json) > m_size) {
            m_json.resize(roomAtEnd(m_json));
            m_data = m_json.data();
            m_end = m_json.size();
        }
    }

    ~Output() { m_json.resize(m_size); }

    Q_DISABLE_COPY_MOVE(Output)

    /// At least `count` bytes that may be written, at the end of what was written.
    char* room(qsizetype count)
    {
        if (m_end - m_size < count)
            open(std::max(m_size + count, 2 * m_end));
        return m_data + m_size;
    }

    /// Counts what was written into `room`, up to `at`.
    void wrote(const char* at) { m_size = at - m_data; }

    /// The room at the end of what was written, of at least `count` bytes.
    Room begin(qsizetype count)
    {
        char* const at = room(count);
        return {at, m_data + m_end};
    }

    /// Counts what was written into `room` up to its `at`, and makes at least `count` bytes of room after it.
    [[gnu::noinline]] Room grow(const char* at, qsizetype count)
    {
        wrote(at);
        return begin(count);
    }

    qsizetype size() const { return m_size; }

    /// Forgets what was written after the first `size` bytes.
    void rewind(qsizetype size) { m_size = size; }

    void put(char byte)
    {
        *room(1) = byte;
        ++m_size;
    }

    void put(std::string_view text)
    {
        std::memcpy(room(qsizetype(text.size())), text.data(), text.size());
        m_size += qsizetype(text.size());
    }

private:
    static constexpr qsizetype kSmallest = 4096;

    /// The size to which the array grows without moving: its capacity less any room kept before its bytes.
    static qsizetype roomAtEnd(QByteArray& json) { return json.capacity() - json.data_ptr().freeSpaceAtBegin(); }

    void open(qsizetype size)
    {
        // QByteArray leaves the bytes that a resize adds unwritten.
        m_json.resize(m_size);
        m_json.reserve(std::max(size, kSmallest));
        m_json.resize(roomAtEnd(m_json));
        m_data = m_json.data();
        m_end = m_json.size();
    }

    QByteArray& m_json;
    qsizetype m_size;
    char* m_data = nullptr;
    qsizetype m_end = 0;
};

/// Makes sure that `room` has at least `count` bytes.
inline void ensure(Room& room, Output& json, size_t count)
{
    if (size_t(room.limit - room.at) < count) [[unlikely]]
        room = json.grow(room.at, qsizetype(count));
}

/// Whether any of the 8 bytes of `word` is a quote, a backslash or a control character, which a JSON text escapes.
constexpr uint64_t kOnes = 0x0101010101010101;

bool needsEscape(uint64_t word)
{
    constexpr uint64_t kHighs = 0x8080808080808080;
    const auto hasZero = [](uint64_t bytes) { return (bytes - kOnes) & ~bytes & kHighs; };
    const uint64_t control = (word - kOnes * 0x20) & ~word & kHighs;
    return (hasZero(word ^ (kOnes * '"')) | hasZero(word ^ (kOnes * '\\')) | control) != 0;
}

// Each byte of a text becomes at most six ("\u001f"); the room is made for a stretch of a text at a time, so that a
// long text never needs six times its size at once.
constexpr size_t kStretch = 4096;
constexpr size_t kMostPerByte = 6;
// The last bytes of a stretch are written as one block or word, which may reach this far past them.
constexpr size_t kLastStore = 16;

/// The room that a text of `length` bytes, at most a stretch, takes with its quotes.
constexpr size_t textRoom(size_t length)
{
    return 2 + kLastStore + kMostPerByte * length;
}

/// Writes the bytes from `from` to `end`, escaped, at `at`, which has `textRoom` of them; gives where they end.
/// `readable`, where given, is the end of the bytes that may be read past the text's own, such as the rest of its
/// document: the last few bytes are then read as one block or word.
[[gnu::always_inline]] inline char* putEscaped(char* at, const char* from, const char* const end, const char* readable)
{
    constexpr size_t kWord = sizeof(uint64_t);
#if defined(__SSE2__)
    // Sixteen bytes at a time where the processor compares them together, as long texts are mostly plain, and two
    // such blocks tried together.
    constexpr size_t kBlock = sizeof(__m128i);
    const __m128i twos = _mm_set1_epi8(0x02);
    const __m128i spaces = _mm_set1_epi8(' ');
    const __m128i backslashes = _mm_set1_epi8('\\');
    const auto escaped = [&](__m128i block) {
        // A control character or a quote is at most a space with its bit of 2 flipped: the controls stay below a
        // space, and a quote becomes one.
        const __m128i flipped = _mm_xor_si128(block, twos);
        return _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(flipped, spaces), flipped), _mm_cmpeq_epi8(block, backslashes));
    };
    const auto escapes = [&](__m128i block) { return _mm_movemask_epi8(escaped(block)); };
    const auto putBlock = [&](__m128i block) {
        if (escapes(block) != 0) {
            for (const char* const blockEnd = from + kBlock; from != blockEnd; ++from)
                at = json::putCharacter(at, static_cast<unsigned char>(*from));
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), block);
            at += kBlock;
            from += kBlock;
        }
    };
    while (size_t(end - from) >= 2 * kBlock) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + kBlock));
        if (_mm_movemask_epi8(_mm_or_si128(escaped(first), escaped(second))) != 0) {
            putBlock(first);
            putBlock(second);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), first);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + kBlock), second);
            at += 2 * kBlock;
            from += 2 * kBlock;
        }
    }
    if (size_t(end - from) >= kBlock)
        putBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    // The last few bytes as one block too where the bytes after them may be read, as most keys and short texts are;
    // with a character to escape among them, they go on below.
    static_assert(kLastStore >= kBlock);
    if (const size_t tail = size_t(end - from); tail > 0 && readable && size_t(readable - from) >= kBlock) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        if ((escapes(block) & ((1 << tail) - 1)) == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), block);
            return at + tail;
        }
    }
#endif
    while (size_t(end - from) >= kWord) {
        uint64_t word = 0;
        std::memcpy(&word, from, kWord);
        if (needsEscape(word)) {
            for (const char* const wordEnd = from + kWord; from != wordEnd; ++from)
                at = json::putCharacter(at, static_cast<unsigned char>(*from));
        } else {
            std::memcpy(at, &word, kWord);
            at += kWord;
            from += kWord;
        }
    }
    // The last few bytes as one word too, filled up with a letter; the room has space for all of it.
    if (const size_t tail = size_t(end - from); tail > 0) {
        uint64_t word = kOnes * 'a';
        if (std::endian::native == std::endian::little && readable && size_t(readable - from) >= kWord) {
            // One load in place of a copy of a few bytes, the most of each short text and key; the bytes after the
            // text, its document's own, become letters.
            std::memcpy(&word, from, kWord);
            const uint64_t own = ~uint64_t(0) >> (8 * (kWord - tail));
            word = (word & own) | (kOnes * 'a' & ~own);
        } else {
            std::memcpy(&word, from, tail);
        }
        if (needsEscape(word)) {
            while (from != end)
                at = json::putCharacter(at, static_cast<unsigned char>(*from++));
        } else {
            std::memcpy(at, &word, kWord);
            at += tail;
        }
    }
    return at;
}

/// A text longer than a stretch, a stretch at a time.
[[gnu::noinline]] Room putLongText(Room room, Output& json, const char* text, size_t length, const char* readable)
{
    const char* from = text;
    const char* const end = text + length;
    ensure(room, json, textRoom(kStretch));
    *room.at++ = '"';
    while (from != end) {
        const size_t stretch = std::min(kStretch, size_t(end - from));
        ensure(room, json, textRoom(stretch));
        room.at = putEscaped(room.at, from, from + stretch, readable);
        from += stretch;
    }
    *room.at++ = '"';
    return room;
}

/// Writes a text between quotes. The room goes in and out by value, so that the caller's stays in registers.
Room putText(Room room, Output& json, const char* text, size_t length, const char* readable)
{
    if (length > kStretch) [[unlikely]]
        return putLongText(room, json, text, length, readable);
    ensure(room, json, textRoom(length));
    char* at = room.at;
    *at++ = '"';
    at = putEscaped(at, text, text + length, readable);
    *at++ = '"';
    return {at, room.limit};
}

void appendText(Output& json, const char* text, size_t length)
{
    json.wrote(putText(json.begin(0), json, text, length, nullptr).at);
}

/// The number of decimal digits of `value`.
int digitsOf(uint64_t value)
{
    static constexpr auto kPowers = [] {
        std::array<uint64_t, 20> powers{};
        uint64_t power = 1;
        for (uint64_t& each : powers) {
            each = power;
            power *= 10;
        }
        return powers;
    }();
    // A guess from the bits, too small by at most one: 1233 / 4096 is just below log10(2). Zero has a digit too.
    const uint64_t counted = value | 1;
    const int guess = ((64 - std::countl_zero(counted)) * 1233) >> 12;
    return guess + int(size_t(guess) < kPowers.size() && counted >= kPowers[size_t(guess)]);
}

/// The most that an integer takes, with its sign.
constexpr size_t kMostDigits = 20;

/// Writes the integer at `at`, which has `kMostDigits` bytes of room; gives where it ends.
inline char* putInteger(char* at, qint64 number)
{
    // Two digits at a time from the end, as the catalog's numbers are mostly long dates and sizes or a digit or two,
    // and eight at a time from a long one, whose eight are then divided in 32 bits.
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    constexpr uint64_t kEightDigits = 100'000'000;
    uint64_t value = uint64_t(number);
    if (number < 0) {
        *at++ = '-';
        value = 0 - value;
    }
    char* const end = at + digitsOf(value);
    char* digit = end;
    for (; value >= kEightDigits; value /= kEightDigits) {
        uint32_t eight = uint32_t(value % kEightDigits);
        for (int pair = 0; pair < 4; ++pair, eight /= 100) {
            digit -= 2;
            std::memcpy(digit, kPairs + 2 * (eight % 100), 2);
        }
    }
    auto rest = uint32_t(value);
    for (; rest >= 100; rest /= 100) {
        digit -= 2;
        std::memcpy(digit, kPairs + 2 * (rest % 100), 2);
    }
    if (rest >= 10) {
        digit -= 2;
        std::memcpy(digit, kPairs + 2 * rest, 2);
    } else {
        *--digit = char('0' + rest);
    }
    return end;
}

void appendInteger(Output& json, qint64 number)
{
    json.wrote(putInteger(json.room(kMostDigits), number));
}

/// As QJsonDocument writes it: a whole number within a double's exact range without a fraction.
bool isWrittenAsInteger(double number)
{
    constexpr double kExactLimit = 9007199254740992.0;
    return std::trunc(number) == number && std::abs(number) <= kExactLimit;
}

QByteArray fractionText(double number)
{
    return QByteArray::number(number, 'g', QLocale::FloatingPointShortest);
}

/// False for a number that JSON can't hold.
bool appendDouble(Output& json, double number)
{
    if (!std::isfinite(number))
        return false;
    if (isWrittenAsInteger(number))
        appendInteger(json, qint64(number));
    else
        json.put(fractionText(number).toStdString());
    return true;
}

/// The hexadecimal digits of an object ID between quotes.
constexpr size_t kObjectIdRoom = 2 * sizeof(bson_oid_t) + 3;

/// Writes the object ID at `at`, which has `kObjectIdRoom` bytes of room; gives where it ends.
char* putObjectId(char* at, const bson_oid_t& id)
{
    // libbson ends the digits with a zero byte, which the closing quote replaces.
    constexpr size_t kDigits = 2 * sizeof(bson_oid_t);
    at[0] = '"';
    bson_oid_to_string(&id, at + 1);
    at[kDigits + 1] = '"';
    return at + kDigits + 2;
}

void appendObjectId(Output& json, const bson_oid_t& id)
{
    json.wrote(putObjectId(json.room(kObjectIdRoom), id));
}

bool appendValue(Output& json, const bson_iter_t& field);

/// The members of a document or an array, each key followed by its value.
bool appendMembers(Output& json, const bson_iter_t& container, bool isArray)
{
    bson_iter_t member;
    json.put(isArray ? '[' : '{');
    bool isFirst = true;
    if (bson_iter_recurse(&container, &member)) {
        while (bson_iter_next(&member)) {
            if (!isFirst)
                json.put(',');
            isFirst = false;
            if (!isArray) {
                appendText(json, bson_iter_key(&member), bson_iter_key_len(&member));
                json.put(':');
            }
            if (!appendValue(json, member))
                return false;
        }
    }
    json.put(isArray ? ']' : '}');
    return true;
}

bool appendValue(Output& json, const bson_iter_t& field)
{
    uint32_t size = 0;
    switch (bson_iter_type(&field)) {
    case BSON_TYPE_UTF8: {
        const char* text = bson_iter_utf8(&field, &size);
        appendText(json, text, size);
        return true;
    }
    case BSON_TYPE_INT32:
    case BSON_TYPE_INT64:
        appendInteger(json, bson_iter_as_int64(&field));
        return true;
    case BSON_TYPE_DOUBLE:
        return appendDouble(json, bson_iter_double(&field));
    case BSON_TYPE_BOOL:
        json.put(bson_iter_bool(&field) ? "true" : "false");
        return true;
    case BSON_TYPE_OID:
        appendObjectId(json, *bson_iter_oid(&field));
        return true;
    case BSON_TYPE_DATE_TIME:
    case BSON_TYPE_BINARY:
        return false;
    case BSON_TYPE_DOCUMENT:
        return appendMembers(json, field, false);
    case BSON_TYPE_ARRAY:
        return appendMembers(json, field, true);
    default:
        json.put("null");
        return true;
    }
}

/// The whole document the general way, through libbson's iterator.
bool appendIterated(Output& json, const bson_t& document)
{
    bson_iter_t top;
    if (!bson_iter_init(&top, &document))
        return false;
    json.put('{');
    bool isFirst = true;
    while (bson_iter_next(&top)) {
        if (!isFirst)
            json.put(',');
        isFirst = false;
        appendText(json, bson_iter_key(&top), bson_iter_key_len(&top));
        json.put(':');
        if (!appendValue(json, top))
            return false;
    }
    json.put('}');
    return true;
}

/// The keys of the documents written before on this thread, in the order in which their members come, each with the
/// JSON that it became: the documents of a page mostly repeat them all, and a key that comes again in its place is then
/// matched and copied whole, where it was found and escaped anew. A key that differs takes that place.
class KeyMemory {
public:
    /// The longest stored key, with its zero, and the longest JSON of one, that a place keeps: the catalog's are
    /// shorter, and are then compared and copied in a few words each.
    static constexpr size_t kStoredBytes = 32;
    static constexpr size_t kJsonBytes = 48;
    static constexpr size_t kWords = kStoredBytes / sizeof(uint64_t);

    /// The stored size of no key, which no document's bytes have room for.
    static constexpr size_t kNone = SIZE_MAX;

    /// A key's stored bytes with their zero, and its JSON with the colon after it; `kNone` for none.
    struct Place {
        std::array<uint64_t, kWords> stored{};
        std::array<uint64_t, kWords> mask{}; ///< of the stored bytes that the key has
        size_t storedSize = kNone;
        std::array<char, kJsonBytes> json{};
        size_t jsonSize = 0;

        /// Whether the `readable` bytes at `at` begin with this key and its zero, where it has one.
        bool matches(const uint8_t* at, size_t readable) const
        {
            if (readable < kStoredBytes)
                return false;
#if defined(__SSE2__)
            // A block at a time, and only the first where the key and its zero fit in it, as most do.
            constexpr size_t kBlock = sizeof(__m128i);
            static_assert(kStoredBytes == 2 * kBlock);
            const auto differences = [&](size_t block) {
                const auto load = [&](const void* bytes) {
                    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes) + block);
                };
                return _mm_and_si128(_mm_xor_si128(load(at), load(stored.data())), load(mask.data()));
            };
            __m128i differing = differences(0);
            if (storedSize > kBlock)
                differing = _mm_or_si128(differing, differences(1));
            return _mm_movemask_epi8(_mm_cmpeq_epi8(differing, _mm_setzero_si128())) == 0xffff;
#else
            std::array<uint64_t, kWords> words{};
            std::memcpy(words.data(), at, kStoredBytes);
            uint64_t differences = 0;
            for (size_t word = 0; word < kWords; ++word)
                differences |= (words[word] ^ stored[word]) & mask[word];
            return differences == 0;
#endif
        }

        void forget()
        {
            storedSize = kNone;
        }

        /// Keeps the key, or keeps none where it is too long.
        void remember(std::string_view key, std::string_view written)
        {
            forget();
            if (key.size() > kStoredBytes || written.size() > kJsonBytes)
                return;
            std::array<char, kStoredBytes> bytes{};
            std::array<unsigned char, kStoredBytes> own{};
            std::memcpy(bytes.data(), key.data(), key.size());
            std::fill_n(own.begin(), key.size(), 0xff);
            std::memcpy(stored.data(), bytes.data(), kStoredBytes);
            std::memcpy(mask.data(), own.data(), kStoredBytes);
            std::memcpy(json.data(), written.data(), written.size());
            storedSize = key.size();
            jsonSize = written.size();
        }
    };

    static KeyMemory& ofThisThread()
    {
        thread_local KeyMemory memory;
        return memory;
    }

    /// For the first key of the next document.
    void restart()
    {
        m_next = m_places.data();
        m_end = m_next + m_places.size();
    }

    /// The next key's place, which keys beyond the most that are kept share. Valid until the next call.
    Place* next()
    {
        if (m_next == m_end) [[unlikely]]
            return more();
        return m_next++;
    }

private:
    static constexpr size_t kMostPlaces = 1024;

    /// A new place after the last.
    [[gnu::noinline]] Place* more()
    {
        if (m_places.size() == kMostPlaces)
            return &m_beyond;
        m_places.emplace_back();
        restart();
        m_next = m_end;
        return &m_places.back();
    }

    std::vector<Place> m_places;
    /// The one place of every key beyond the most that are kept.
    Place m_beyond;
    Place* m_next = nullptr;
    Place* m_end = nullptr;
};

/// Reads the stored bytes of a document directly, which spares a call into libbson for each step of each member.
/// It writes only the kinds that stored assets hold, and gives up on any other, on any value that JSON can't hold
/// and on bytes that don't add up, so that the general way writes that document as it always has.
class DirectWriter {
public:
    /// `end`: that of the whole document, within which every text lies.
    DirectWriter(Output& json, const uint8_t* end, KeyMemory& keys)
        : m_json(json), m_readable(reinterpret_cast<const char*>(end)), m_keys(keys)
    {}

    /// `bytes` are a whole document or array: its length, its members and a zero byte. Writes them into `room`.
    bool members(const uint8_t* bytes, size_t size, bool isArray, Room& room)
    {
        if (size < kSmallest || readInt32(bytes) != int32_t(size) || bytes[size - 1] != 0)
            return false;
        // What the loop needs, in locals: the bytes that it writes might otherwise be those of any member.
        Output& json = m_json;
        KeyMemory& keys = m_keys;
        const char* const readable = m_readable;
        Room written = room;
        const uint8_t* at = bytes + sizeof(int32_t);
        const uint8_t* const end = bytes + size - 1;
        ensure(written, json, kMemberRoom);
        *written.at++ = isArray ? '[' : '{';
        for (bool isFirst = true; at != end; isFirst = false) {
            const uint8_t type = *at++;
            ensure(written, json, kMemberRoom);
            if (!isFirst)
                *written.at++ = ',';
            at = isArray ? pastIndex(at, end) : key(at, end, written, json, keys.next(), readable);
            if (!at)
                return false;
            at = value(type, at, size_t(end - at), written, json, readable);
            if (!at)
                return false;
        }
        ensure(written, json, 1);
        *written.at++ = isArray ? ']' : '}';
        room = written;
        return true;
    }

private:
    static constexpr size_t kSmallest = 5; // a length and a zero byte
    /// The room made for each member: the most that a remembered key, its comma and any value but a text take.
    static constexpr size_t kMemberRoom = 1 + KeyMemory::kJsonBytes + std::max(kMostDigits, kObjectIdRoom);

    /// Where the value after the key at `at` begins, or null where the key has no end before `end`.
    static const uint8_t* pastKey(const uint8_t* at, const uint8_t* end)
    {
        const auto* const keyEnd = static_cast<const uint8_t*>(std::memchr(at, 0, size_t(end - at)));
        return keyEnd ? keyEnd + 1 : nullptr;
    }

    /// The same for the key of an array's member, which is its index: a few digits, looked at one by one.
    static const uint8_t* pastIndex(const uint8_t* at, const uint8_t* end)
    {
        for (; at != end; ++at) {
            if (*at == 0)
                return at + 1;
        }
        return nullptr;
    }

    /// Writes the key at `at` and its colon; gives where its value begins, or null. `place` is where the keys of the
    /// documents before had it.
    static const uint8_t* key(const uint8_t* at, const uint8_t* end, Room& room, Output& json, KeyMemory::Place* place,
                              const char* readable)
    {
        // The remembered key's zero lies before `end` too, so that a match is the whole key; no key is kept where
        // none fits.
        if (place->storedSize <= size_t(end - at) &&
            place->matches(at, size_t(reinterpret_cast<const uint8_t*>(readable) - at))) {
            std::memcpy(room.at, place->json.data(), KeyMemory::kJsonBytes);
            room.at += place->jsonSize;
            return at + place->storedSize;
        }
        const uint8_t* const next = pastKey(at, end);
        if (!next)
            return nullptr;
        const auto* const text = reinterpret_cast<const char*>(at);
        const size_t length = size_t(next - 1 - at);
        if (length > kStretch) {
            room = putText(room, json, text, length, readable);
            ensure(room, json, 1);
            *room.at++ = ':';
            place->forget();
            ensure(room, json, kMemberRoom);
            return next;
        }
        // With its colon within the room, so that what was written lies in one place.
        ensure(room, json, textRoom(length) + 1);
        const char* const start = room.at;
        room = putText(room, json, text, length, readable);
        *room.at++ = ':';
        place->remember({text, length + 1}, {start, size_t(room.at - start)});
        // And the room for the value, which the key may have taken.
        ensure(room, json, kMemberRoom);
        return next;
    }

    static int32_t readInt32(const uint8_t* bytes)
    {
        int32_t number = 0;
        std::memcpy(&number, bytes, sizeof number);
        return int32_t(BSON_UINT32_FROM_LE(uint32_t(number)));
    }

    /// Writes the value of a member of `type`, within the `left` bytes at `at`, into `room`, which has `kMemberRoom`
    /// bytes. Gives where the next member begins, or null.
    const uint8_t* value(uint8_t type, const uint8_t* at, size_t left, Room& room, Output& json, const char* readable)
    {
        switch (type) {
        case BSON_TYPE_UTF8: {
            if (left < sizeof(int32_t))
                return nullptr;
            const int32_t length = readInt32(at); // with its zero byte
            if (length < 1 || size_t(length) > left - sizeof(int32_t) || at[sizeof(int32_t) + length - 1] != 0)
                return nullptr;
            room =
                putText(room, json, reinterpret_cast<const char*>(at + sizeof(int32_t)), size_t(length - 1), readable);
            return at + sizeof(int32_t) + length;
        }
        case BSON_TYPE_INT32:
            if (left < sizeof(int32_t))
                return nullptr;
            room.at = putInteger(room.at, readInt32(at));
            return at + sizeof(int32_t);
        case BSON_TYPE_INT64: {
            int64_t number = 0;
            if (left < sizeof number)
                return nullptr;
            std::memcpy(&number, at, sizeof number);
            room.at = putInteger(room.at, qint64(BSON_UINT64_FROM_LE(uint64_t(number))));
            return at + sizeof number;
        }
        case BSON_TYPE_DOUBLE: {
            double number = 0;
            if (left < sizeof number)
                return nullptr;
            std::memcpy(&number, at, sizeof number);
            number = BSON_DOUBLE_FROM_LE(number);
            if (!std::isfinite(number))
                return nullptr;
            if (isWrittenAsInteger(number)) {
                room.at = putInteger(room.at, qint64(number));
            } else {
                const QByteArray text = fractionText(number);
                ensure(room, json, size_t(text.size()));
                std::memcpy(room.at, text.constData(), size_t(text.size()));
                room.at += text.size();
            }
            return at + sizeof number;
        }
        case BSON_TYPE_BOOL: {
            if (left < 1 || *at > 1)
                return nullptr;
            // "true" is a letter shorter; the room holds the letter after it, which the next byte written replaces.
            constexpr size_t kFalse = sizeof "false" - 1;
            std::memcpy(room.at, *at ? "true " : "false", kFalse);
            room.at += kFalse - *at;
            return at + 1;
        }
        case BSON_TYPE_NULL:
            std::memcpy(room.at, "null", 4);
            room.at += 4;
            return at;
        case BSON_TYPE_OID: {
            bson_oid_t id;
            if (left < sizeof id.bytes)
                return nullptr;
            std::memcpy(id.bytes, at, sizeof id.bytes);
            room.at = putObjectId(room.at, id);
            return at + sizeof id.bytes;
        }
        case BSON_TYPE_DOCUMENT:
        case BSON_TYPE_ARRAY: {
            if (left < kSmallest)
                return nullptr;
            const int32_t length = readInt32(at);
            if (length < int32_t(kSmallest) || size_t(length) > left)
                return nullptr;
            // Its own copy of the room, so that the caller's stays in registers.
            Room inner = room;
            if (!members(at, size_t(length), type == BSON_TYPE_ARRAY, inner))
                return nullptr;
            room = inner;
            return at + length;
        }
        default:
            return nullptr;
        }
    }

    Output& m_json;
    const char* m_readable;
    KeyMemory& m_keys;
};

} // namespace

bool appendJson(QByteArray& json, const bson_t& document)
{
    Output output(json);
    const qsizetype start = output.size();
    const uint8_t* const bytes = bson_get_data(&document);
    KeyMemory& keys = KeyMemory::ofThisThread();
    keys.restart();
    Room room = output.begin(0);
    if (DirectWriter(output, bytes + document.len, keys).members(bytes, document.len, false, room)) {
        output.wrote(room.at);
        return true;
    }
    output.rewind(start);
    return appendIterated(output, document);
}

} // namespace mongo

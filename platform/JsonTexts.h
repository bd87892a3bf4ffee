#pragma once

#include <QString>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

/// How the JSON reader finds where a text ends, and makes it: most texts of a reply are plain (no escapes, often
/// ASCII), and are found a block of bytes at a time and made at once.
namespace json::texts {

inline constexpr uint64_t kOnes = 0x0101010101010101;
inline constexpr uint64_t kHighBits = 0x8080808080808080;

/// Whether any of the 8 bytes of `word` is a quote, a backslash or a control character.
inline bool needsCloserLook(uint64_t word)
{
    const auto hasZero = [](uint64_t bytes) { return (bytes - kOnes) & ~bytes & kHighBits; };
    const uint64_t control = (word - kOnes * 0x20) & ~word & kHighBits;
    return (hasZero(word ^ (kOnes * '"')) | hasZero(word ^ (kOnes * '\\')) | control) != 0;
}

/// The quote that closes a text whose bytes begin at `at`, past any escaped one; null where it has not come
/// before `end`.
inline const char* closingQuote(const char* at, const char* end)
{
    for (;;) {
#if defined(__SSE2__)
        constexpr qsizetype kBlock = sizeof(__m128i);
        const __m128i quotes = _mm_set1_epi8('"');
        const __m128i backslashes = _mm_set1_epi8('\\');
        while (end - at >= kBlock) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const auto stops = unsigned(
                _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, quotes), _mm_cmpeq_epi8(block, backslashes))));
            if (stops != 0) {
                at += std::countr_zero(stops);
                break;
            }
            at += kBlock;
        }
#endif
        while (at != end && *at != '"' && *at != '\\')
            ++at;
        if (at == end)
            return nullptr;
        if (*at == '"')
            return at;
        if (end - at < 2)
            return nullptr;
        at += 2; // the escaped byte, which may be a quote
    }
}

/// From its opening quote: the closing quote of a text without escapes or control characters before `last`, and
/// whether the text is ASCII; null for a text that has any.
inline const char* plainEnd(const char* quote, const char* last, bool& isASCII)
{
    const char* end = quote + 1;
    uint64_t highBits = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time where the processor compares them together, as long texts (a description, a path)
    // are mostly plain; the first byte that ends the text or needs a closer look is found in its block.
    constexpr qsizetype kBlock = sizeof(__m128i);
    const __m128i quotes = _mm_set1_epi8('"');
    const __m128i backslashes = _mm_set1_epi8('\\');
    const __m128i lastControl = _mm_set1_epi8(0x1f);
    bool isAtStop = false;
    while (last - end >= kBlock) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end));
        const __m128i stops =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, quotes), _mm_cmpeq_epi8(block, backslashes)),
                         _mm_cmpeq_epi8(_mm_min_epu8(block, lastControl), block));
        const auto stopBits = unsigned(_mm_movemask_epi8(stops));
        const auto high = unsigned(_mm_movemask_epi8(block));
        if (stopBits != 0) {
            const int before = std::countr_zero(stopBits);
            highBits |= high & ((1U << before) - 1);
            end += before;
            isAtStop = true;
            break;
        }
        highBits |= high;
        end += kBlock;
    }
    // Any byte's high bit stands for all of them.
    highBits = highBits != 0 ? kHighBits : 0;
    if (!isAtStop)
#endif
        // Eight bytes at a time are looked at while none of them ends the text or needs a closer look.
        for (uint64_t word = 0; last - end >= 8 && (std::memcpy(&word, end, sizeof word), !needsCloserLook(word));
             end += sizeof word)
            highBits |= word;
    isASCII = (highBits & kHighBits) == 0;
    while (end != last && *end != '"' && *end != '\\' && uchar(*end) >= 0x20) {
        isASCII = isASCII && (*end & 0x80) == 0;
        ++end;
    }
    return end != last && *end == '"' ? end : nullptr;
}

/// The plain text between `start` and its closing quote `end`, as `plainEnd` found it: nothing where it is not UTF-8.
std::optional<QString> plainText(const char* start, const char* end, bool isASCII);

/// A text with escapes, read from `at`, past its opening quote, up to `end`: `at` is left past its closing quote.
/// Nothing where it is not what the full reader reads the same way (a control character, a bad escape, a lone half of
/// a pair, bytes that are not UTF-8, or no closing quote).
std::optional<QString> escapedText(const char*& at, const char* end);

} // namespace json::texts

/*
 * Turns a pattern and its option letters into compiled PCRE2 code and searches texts with it. A
 * request is first answered from a table that threads share; otherwise the options are checked,
 * the pattern compiled and JIT tried, and the result is remembered. Copies of a pattern share one
 * compiled code through a shared pointer, while each thread searches with match data of its own.
 */
#include "document-server/query/Pattern.h"

#include "document-server/Errors.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <mutex>
#include <unordered_map>

namespace docserver {
namespace {

/// A search field asks for the same few patterns with each key typed, and its count and pages each again.
constexpr size_t kMostRemembered = 64;

PCRE2_SPTR characters(std::string_view text)
{
    return reinterpret_cast<PCRE2_SPTR>(text.empty() ? "" : text.data());
}

} // namespace

Result<Pattern> Pattern::compile(std::string_view pattern, std::string_view options)
{
    // Compiled code is only read while matching, so that threads share it.
    static std::mutex mutex;
    static std::unordered_map<std::string, Pattern> remembered;
    std::string key = std::string(options) + '/' + std::string(pattern);
    if (const std::scoped_lock lock(mutex); remembered.contains(key))
        return remembered.at(key);
    // Compiled outside the lock, so that a slow pattern holds up no other thread. Two threads may
    // compile the same one at once: the table keeps the first, and each returns its own.
    auto compiled = compileAnew(pattern, options);
    if (compiled) {
        const std::scoped_lock lock(mutex);
        // Clearing frees no code still in use, as the patterns handed out share its ownership.
        if (remembered.size() >= kMostRemembered)
            remembered.clear();
        remembered.emplace(std::move(key), *compiled);
    }
    return compiled;
}

Result<Pattern> Pattern::compileAnew(std::string_view pattern, std::string_view options)
{
    static const std::map<char, uint32_t> kFlags = {
        {'i', PCRE2_CASELESS}, {'m', PCRE2_MULTILINE}, {'s', PCRE2_DOTALL}, {'u', PCRE2_UTF}, {'x', PCRE2_EXTENDED}};
    // With these flags, text that is not valid UTF-8 is searched around its bad parts instead of
    // failing the match.
    uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF;
    for (const char option : options) {
        if (!kFlags.contains(option))
            return failure(Code::BadValue, "Not valid options for a regular expression", options);
        flags |= kFlags.at(option);
    }

    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    Pattern compiled;
    compiled.m_code.reset(pcre2_compile(characters(pattern), pattern.size(), flags, &error, &errorOffset, nullptr),
                          pcre2_code_free);
    if (!compiled.m_code)
        return failure(Code::BadValue, "Not a valid regular expression", pattern);
    pcre2_jit_compile(compiled.m_code.get(), PCRE2_JIT_COMPLETE); // Where this fails, matching is only slower.
    compiled.m_source = pattern;
    compiled.m_options = options;
    return compiled;
}

bool Pattern::isFoundIn(std::string_view text) const
{
    thread_local const std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> scratch(
        pcre2_match_data_create(1, nullptr), pcre2_match_data_free);
    const auto match = [&](uint32_t flags) {
        return pcre2_match(m_code.get(), characters(text), text.size(), 0, flags, scratch.get(), nullptr);
    };
    const int outcome = match(0);
    // The scratch has room for the whole match only, so a match of a pattern with groups gives 0,
    // which must count as found. Where the JIT stack runs out, the interpreter decides; other
    // errors count as not found.
    return (outcome == PCRE2_ERROR_JIT_STACKLIMIT ? match(PCRE2_NO_JIT) : outcome) >= 0;
}

} // namespace docserver

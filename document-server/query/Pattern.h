#pragma once

#include "platform/Result.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

struct pcre2_real_code_8;

namespace docserver {

/// A compiled regular expression that works on UTF-8 as it is stored. Any thread.
class Pattern {
public:
    /// `options` holds any of the letters i, m, s, u and x.
    static Result<Pattern> compile(std::string_view pattern, std::string_view options);

    bool isFoundIn(std::string_view text) const;

    /// What it was compiled from, for the planner to read the texts that every match must hold.
    const std::string& source() const { return m_source; }
    const std::string& options() const { return m_options; }

private:
    static Result<Pattern> compileAnew(std::string_view pattern, std::string_view options);

    std::shared_ptr<pcre2_real_code_8> m_code;
    std::string m_source;
    std::string m_options;
};

/// What is read out of patterns, kept for the last few dozen of them: a search plans with it several times, and each
/// count and page of the search asks again. Any thread.
template <typename Value>
class PatternFacts {
public:
    using Reader = Value (*)(const Pattern&);
    explicit PatternFacts(Reader read) : m_read(read) {}

    Value operator()(const Pattern& pattern)
    {
        constexpr size_t kMostRemembered = 64;
        std::string key = pattern.options() + '/' + pattern.source();
        if (const std::scoped_lock lock(m_mutex); m_remembered.contains(key))
            return m_remembered.at(key);
        Value value = m_read(pattern);
        const std::scoped_lock lock(m_mutex);
        if (m_remembered.size() >= kMostRemembered)
            m_remembered.clear();
        m_remembered.emplace(std::move(key), value);
        return value;
    }

private:
    Reader m_read;
    std::mutex m_mutex;
    std::unordered_map<std::string, Value> m_remembered;
};

} // namespace docserver

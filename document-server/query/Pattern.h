#pragma once

#include "platform/Result.h"

#include <memory>
#include <string>
#include <string_view>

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

} // namespace docserver

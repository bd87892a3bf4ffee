#pragma once

#include "platform/Result.h"

#include <memory>
#include <string_view>

struct pcre2_real_code_8;

namespace docserver {

/// A compiled regular expression that works on UTF-8 as it is stored. Any thread.
class Pattern {
public:
    /// `options` holds any of the letters i, m, s, u and x.
    static Result<Pattern> compile(std::string_view pattern, std::string_view options);

    bool isFoundIn(std::string_view text) const;

private:
    std::shared_ptr<pcre2_real_code_8> m_code;
};

} // namespace docserver

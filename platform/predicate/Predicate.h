#pragma once

#include "platform/Result.h"

#include <vector>

/// A condition on a document. The one tree behind searches, smart media boxes and workflow rules: it can be written
/// as text, parsed back, tested against a document in memory, and translated into a database query.
class Predicate {
public:
    enum class Kind { True, False, And, Or, Comparison, Not }; ///< `Not` negates its one term.
    enum class Operator {
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        Contains,
        BeginsWith,
        EndsWith,
        Matches,
        Like,    ///< A whole text, where "*" stands for any run of characters and "?" for any one.
        In,      ///< Equal to an element of the constant, a list.
        Between, ///< At least the first and at most the second element of the constant, each held by some value.
        HeldBy,  ///< The constant is an element of the key's list, or a part of its text: "constant IN key".
    };

    /// How texts are compared: without regard to letter case, to diacritics, or both ("[c]", "[d]", "[cd]").
    enum Option { CaseInsensitive = 1, DiacriticInsensitive = 2 };

    /// How a comparison takes the values that its key leads to. `Direct` and `Any` match when one value does, `All`
    /// when the key leads to a list whose every element does, and `None` when no value does.
    enum class Modifier { Direct, Any, All, None };

    /// A dotted key compared with a text, an integer, a decimal, a boolean, nil (`values::null()`) or, for `In` and
    /// `Between`, a list of those. Letter case counts unless `options` say otherwise, and values of different kinds
    /// are never equal or ordered. A list matches when any element does; only `NotEqual`, the negation of `Equal`,
    /// matches a missing field, which equals nil.
    struct Comparison {
        QString key;
        Operator op = Operator::Equal;
        QVariant constant;
        int options = 0; ///< `Option` flags.
        Modifier modifier = Modifier::Direct;
        bool operator==(const Comparison&) const = default;
    };

    static inline const QString kErrorDomain = QStringLiteral("Predicate");
    enum ErrorCode { Unparsable = 1, Untranslatable = 2 };

    /// How deeply parentheses may nest in a text.
    static constexpr int kMaxDepth = 40;

    /// The predicate that everything matches.
    Predicate() = default;
    static Predicate constant(bool truth);
    static Predicate compare(QString key, Operator op, QVariant constant, int options = 0,
                             Modifier modifier = Modifier::Direct);
    static Predicate negation(Predicate term);
    static Predicate allOf(std::vector<Predicate> terms); ///< True when there are none; a single term is itself.
    static Predicate anyOf(std::vector<Predicate> terms); ///< False when there are none; a single term is itself.

    /// Reads the text form. Fails with `Unparsable` at what the grammar doesn't allow, and with `Untranslatable` for
    /// a text that it allows but that holds what this tree can't, such as arithmetic or a count of a list.
    static Result<Predicate> parse(QStringView text);

    /// The text form, as it travels to the catalog server.
    QString predicateFormat() const;

    /// Whether the document matches, exactly as the database would decide.
    bool evaluate(const QVariantMap& document) const;

    Kind kind() const { return m_kind; }
    const Comparison& comparison() const { return m_comparison; }
    const std::vector<Predicate>& terms() const { return m_terms; }
    bool operator==(const Predicate&) const = default;

private:
    static Predicate group(Kind kind, std::vector<Predicate> terms);

    Kind m_kind = Kind::True;
    Comparison m_comparison;
    std::vector<Predicate> m_terms;
};

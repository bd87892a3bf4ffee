#pragma once

#include "platform/Result.h"

#include <vector>

/// A condition on a document. The one tree behind searches, smart media boxes and workflow rules: it can be written
/// as text, parsed back, tested against a document in memory, and translated into a database query.
class Predicate {
public:
    enum class Kind { True, False, And, Or, Comparison };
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
        Matches
    };

    /// A dotted key compared with a text, an integer, a decimal or a boolean. Letter case counts, and values of
    /// different kinds are never equal or ordered. A list matches when any element does; only `NotEqual`, the
    /// negation of `Equal`, matches a missing field.
    struct Comparison {
        QString key;
        Operator op = Operator::Equal;
        QVariant constant;
        bool operator==(const Comparison&) const = default;
    };

    static inline const QString kErrorDomain = QStringLiteral("Predicate");
    enum ErrorCode { Unparsable = 1, Untranslatable = 2 };

    /// How deeply parentheses may nest in a text.
    static constexpr int kMaxDepth = 40;

    /// The predicate that everything matches.
    Predicate() = default;
    static Predicate constant(bool truth);
    static Predicate compare(QString key, Operator op, QVariant constant);
    static Predicate allOf(std::vector<Predicate> terms); ///< True when there are none; a single term is itself.
    static Predicate anyOf(std::vector<Predicate> terms); ///< False when there are none; a single term is itself.

    /// Reads the text form. Fails with `Unparsable`.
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

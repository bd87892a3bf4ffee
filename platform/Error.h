#pragma once

#include <QString>
#include <QVariantMap>

/// The domain of errors that carry an `errno` value as their code.
inline const QString kPosixErrorDomain = QStringLiteral("POSIX");

/// Why something failed: a code within a domain, and words that a user can read.
struct Error {
    QString domain;
    int code = 0;
    QString description;
    QVariantMap details; ///< Further facts for the caller, such as the items of a batch that failed.

    bool is(const QString& otherDomain, int otherCode) const { return code == otherCode && domain == otherDomain; }

    /// A failure of the operating system. `action` says what was tried: "Could not read /a/b".
    static Error posix(int number, const QString& action);

    /// The error that work ends with when it was asked to stop.
    static Error cancelled();
    bool isCancelled() const;

    /// Whether the system said that there is no such file, as opposed to failing to reach it.
    bool isNotFound() const;
};

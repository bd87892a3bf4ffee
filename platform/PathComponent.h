#pragma once

#include <QString>

#include <optional>

/// A file name that is safe to join to a folder: not empty, no separator or zero byte, not "." or "..", and short
/// enough for the file system.
class PathComponent {
public:
    /// The text itself when it is safe as it stands.
    static std::optional<PathComponent> from(QStringView untrusted);

    /// The text made safe: separators and zero bytes become "_", and a long name is cut before its extension.
    /// Nothing when no name is left ("", "." or "..").
    static std::optional<PathComponent> reduce(QStringView untrusted);

    /// Like `reduce`, with `fallback` where that gives nothing.
    static PathComponent reduce(QStringView untrusted, const QString& fallback);

    const QString& text() const { return m_text; }

private:
    explicit PathComponent(QString text) : m_text(std::move(text)) {}
    QString m_text;
};

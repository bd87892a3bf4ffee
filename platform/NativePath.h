#pragma once

#include <QFile>

/// A path as system calls take it. A path with a zero byte would name another file, so it becomes one that names none.
///
/// File names are bytes, and not all of them are UTF-8. `decode` keeps each byte that is not as one of the 128 low
/// surrogates U+DC80 to U+DCFF, which valid text never holds alone, and `NativePath` turns them back into those bytes,
/// so that every name that a listing gives opens the very file that it named.
class NativePath {
public:
    explicit NativePath(const QString& path) : m_bytes(path.contains(QChar::Null) ? QByteArray() : encode(path)) {}
    operator const char*() const { return m_bytes.constData(); }
    const QByteArray& bytes() const { return m_bytes; }

    /// A name or path from the system, as text that `encode` gives back byte for byte.
    static QString decode(QByteArrayView bytes);
    static QByteArray encode(QStringView path);

    /// Whether the text holds bytes that are not UTF-8, kept by `decode`.
    static bool holdsRawBytes(QStringView path);
    /// The same with each such byte shown as U+FFFD: for names that are stored, shown or sent as text.
    static QString readable(QStringView path);

private:
    QByteArray m_bytes;
};

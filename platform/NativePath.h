#pragma once

#include <QFile>

/// A path as system calls take it. A path with a zero byte would name another file, so it becomes one that names none.
class NativePath {
public:
    explicit NativePath(const QString& path) : m_bytes(path.contains(QChar::Null) ? QByteArray() : path.toUtf8()) {}
    operator const char*() const { return m_bytes.constData(); }

private:
    QByteArray m_bytes;
};

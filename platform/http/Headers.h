#pragma once

#include <QAnyStringView>
#include <QMap>
#include <QString>

#include <optional>

namespace http {

/// Header fields. Names compare without regard to case.
class Headers {
public:
    Headers() = default;
    Headers(std::initializer_list<std::pair<QString, QString>> fields);

    /// Empty when the field is absent. A name given as a literal is compared as it is, never made into a text.
    QString value(QAnyStringView name) const;
    bool contains(QAnyStringView name) const;
    void set(const QString& name, const QString& value); ///< Line breaks in either are dropped.

    const QList<std::pair<QString, QString>>& fields() const { return m_fields; }

private:
    QList<std::pair<QString, QString>> m_fields;
};

/// A user and password as Basic authentication carries them.
struct BasicCredentials {
    QString user;
    QString password;

    static std::optional<BasicCredentials> fromHeader(const QString& authorization);
    QString toHeader() const;
};

/// Percent-encodes a text so that it is exactly one segment of a URL path, or one query value.
QString encodeSegment(const QString& text);

/// Percent-encodes each segment of a path and keeps the "/" between them.
QString encodePath(const QString& path);

/// The standard words for a status, such as "Not Found".
QString statusText(int status);

} // namespace http

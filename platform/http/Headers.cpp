#include "platform/http/Headers.h"

#include <QUrl>

namespace http {

namespace {

auto named(QAnyStringView name)
{
    // Letters are folded one for one, so a longer name never matches: many are ruled out by that alone. (A name in
    // UTF-8 counts its bytes, at least as many as its letters.)
    return [name](const auto& field) {
        return field.first.size() <= name.size() &&
               QAnyStringView::compare(field.first, name, Qt::CaseInsensitive) == 0;
    };
}

QString oneLine(QString text)
{
    return text.remove('\r').remove('\n');
}

} // namespace

Headers::Headers(std::initializer_list<std::pair<QString, QString>> fields)
{
    for (const auto& [name, value] : fields)
        set(name, value);
}

QString Headers::value(QAnyStringView name) const
{
    const auto field = std::ranges::find_if(m_fields, named(name));
    return field == m_fields.end() ? QString() : field->second;
}

bool Headers::contains(QAnyStringView name) const
{
    return std::ranges::any_of(m_fields, named(name));
}

void Headers::set(const QString& name, const QString& value)
{
    m_fields.removeIf(named(name));
    m_fields.emplaceBack(oneLine(name), oneLine(value));
}

std::optional<BasicCredentials> BasicCredentials::fromHeader(const QString& authorization)
{
    const QString scheme = "Basic ";
    if (!authorization.startsWith(scheme, Qt::CaseInsensitive))
        return std::nullopt;
    const QString text = QString::fromUtf8(QByteArray::fromBase64(authorization.sliced(scheme.size()).toLatin1()));
    const qsizetype colon = text.indexOf(':');
    if (colon < 0)
        return std::nullopt;
    return BasicCredentials{text.first(colon), text.sliced(colon + 1)};
}

QString BasicCredentials::toHeader() const
{
    QByteArray pair = user.toUtf8();
    pair += ':';
    pair += password.toUtf8();
    QString header = QStringLiteral("Basic ");
    header += QLatin1StringView(pair.toBase64());
    return header;
}

QString encodeSegment(const QString& text)
{
    // Bare, these two would move about in the path.
    if (text == "." || text == "..")
        return QString("%2E").repeated(text.size());
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString encodePath(const QString& path)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

} // namespace http

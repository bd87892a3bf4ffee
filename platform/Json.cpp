#include "platform/Json.h"

#include "platform/Values.h"

#include <QJsonDocument>

namespace json {

Result<QVariant> parse(const QByteArray& text)
{
    QJsonParseError failure{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &failure);
    if (failure.error != QJsonParseError::NoError) {
        return Error{kErrorDomain, failure.error,
                     QString("Invalid JSON at byte %1: %2.").arg(failure.offset).arg(failure.errorString())};
    }
    return document.toVariant();
}

Result<QVariantMap> parseObject(const QByteArray& text)
{
    const Result<QVariant> value = parse(text);
    RETURN_IF_FAILED(value);
    if (!values::isMap(*value))
        return Error{kErrorDomain, QJsonParseError::MissingObject, "The JSON text does not hold an object."};
    return value->toMap();
}

QByteArray serialize(const QVariant& value)
{
    return QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact);
}

} // namespace json

#include "platform/Values.h"

#include <cmath>

namespace values {

namespace {

void flattenInto(QVariantMap& leaves, const QString& prefix, const QVariantMap& map)
{
    for (auto entry = map.begin(); entry != map.end(); ++entry) {
        if (isMap(*entry))
            flattenInto(leaves, prefix + entry.key() + '.', entry->toMap());
        else
            leaves.insert(prefix + entry.key(), *entry);
    }
}

qint64 leadingInteger(const QString& text, qint64 fallback)
{
    const QByteArray bytes = text.toLatin1();
    char* end = nullptr;
    const qint64 number = std::strtoll(bytes.constData(), &end, 10);
    return end == bytes.constData() ? fallback : number;
}

} // namespace

bool isNull(const QVariant& value)
{
    return !value.isValid() || value.typeId() == QMetaType::Nullptr;
}

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

bool isBool(const QVariant& value)
{
    return value.typeId() == QMetaType::Bool;
}

bool isInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant& value)
{
    return isInteger(value) || value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

bool isList(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}

bool isMap(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

qint64 toInteger(const QVariant& value, qint64 fallback)
{
    if (isInteger(value) || isBool(value))
        return value.toLongLong();
    if (isNumber(value)) {
        const double number = value.toDouble();
        return std::abs(number) < 0x1p63 ? static_cast<qint64>(number) : fallback;
    }
    return isText(value) ? leadingInteger(value.toString(), fallback) : fallback;
}

std::optional<qint64> integerFrom(const QVariant& value)
{
    if (isInteger(value) || isBool(value))
        return value.toLongLong();
    if (isNumber(value)) {
        const double number = value.toDouble();
        if (std::abs(number) < 0x1p63 && number == std::trunc(number))
            return static_cast<qint64>(number);
        return std::nullopt;
    }
    if (!isText(value))
        return std::nullopt;
    bool isWhole = false;
    const qint64 number = value.toString().trimmed().toLongLong(&isWhole, 10);
    return isWhole ? std::optional(number) : std::nullopt;
}

bool toBool(const QVariant& value)
{
    if (!isText(value))
        return (isBool(value) || isNumber(value)) && value.toDouble() != 0;
    const QString text = value.toString().trimmed().toLower();
    return text.startsWith(u'y') || text.startsWith(u't') || toInteger(text) != 0;
}

QVariant atPath(const QVariantMap& map, QStringView path)
{
    const qsizetype dot = path.indexOf('.');
    if (dot < 0)
        return map.value(path.toString());
    const QVariant inner = map.value(path.first(dot).toString());
    return isMap(inner) ? atPath(inner.toMap(), path.sliced(dot + 1)) : QVariant();
}

void setAtPath(QVariantMap& map, QStringView path, const QVariant& value)
{
    const qsizetype dot = path.indexOf('.');
    if (dot < 0) {
        map.insert(path.toString(), value);
        return;
    }
    const QString key = path.first(dot).toString();
    QVariantMap inner = map.take(key).toMap();
    setAtPath(inner, path.sliced(dot + 1), value);
    map.insert(key, inner);
}

QVariantMap flattened(const QVariantMap& map)
{
    QVariantMap leaves;
    flattenInto(leaves, {}, map);
    return leaves;
}

QString described(const QVariant& value)
{
    QString text = value.metaType().name() + QString(':');
    if (isMap(value)) {
        for (const auto& [key, member] : value.toMap().asKeyValueRange())
            text += key + '=' + described(member) + ',';
    } else if (isList(value)) {
        for (const QVariant& element : value.toList())
            text += described(element) + ',';
    } else if (value.typeId() == QMetaType::Double) {
        text += QString::number(value.toDouble(), 'g', 17);
    } else {
        text += value.toString();
    }
    return text;
}

} // namespace values

/*
 * Turns type names into field definitions, and stored values into the text that lists and labels
 * show. `metaStringFromValue` picks a formatter by the field's type; for a struct it calls itself
 * on each member through `metaStringFromStruct`. Nothing here changes a stored value, and a value
 * that a formatter can't use mostly ends as an empty text.
 */
#include "metadata-kit/DXMetaProperty.h"

#include "platform/Texts.h"
#include "platform/Values.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace {

/// In the order of the types. Namespace files store these.
const QStringList& typeNames()
{
    static const QStringList names{"String",   "Integer", "Boolean",  "Real", "Code",
                                   "Lang-Alt", "Struct",  "Rational", "Date", "Role"};
    return names;
}

QString textOnly(const QVariant& value)
{
    return values::isText(value) ? value.toString() : QString();
}

QString joined(const QVariant& list)
{
    return list.toStringList().join(',');
}

QString metaStringFromBoolean(const QVariant& value)
{
    const auto word = [](bool truth) { return LocalizedString(truth ? "meta.value.yes" : "meta.value.no"); };
    if (values::isBool(value) || values::isNumber(value))
        return word(value.toDouble() != 0);
    const QString text = textOnly(value).toUpper();
    if (text == u"TRUE" || text == u"YES")
        return word(true);
    if (text == u"FALSE" || text == u"NO" || text == u"0")
        return word(false);
    return {};
}

/// A stored fraction as a photographer reads it: "14/5" is f/2.8 and "50/1" is 50 mm, while a time of "1/250" or a
/// bias of "-1/3" stays a fraction. Any other text is shown as it is.
QString metaStringFromRational(const QVariant& value)
{
    const QString text = textOnly(value);
    const QStringList parts = text.split(u'/');
    bool isNumerator = false;
    bool isDenominator = false;
    const qint64 numerator = parts.value(0).toLongLong(&isNumerator);
    const qint64 denominator = parts.value(1).toLongLong(&isDenominator);
    // A value that is no text arrives here as an empty one, fails this test and comes back empty.
    // A zero denominator also leaves here, before the division.
    if (parts.size() != 2 || !isNumerator || !isDenominator || denominator == 0)
        return text;
    // This comes before the test for a numerator of one, so "1/1" gives "1" and not a fraction.
    if (denominator == 1)
        return QString::number(numerator);
    if (std::abs(numerator) == 1)
        return text;
    // "14/5" becomes "2.80" and then "2.8"; "300/100" becomes "3.00" and then "3". With two
    // decimals always printed, the pattern can't eat the zeros of a whole number such as "100.00".
    return QString::number(double(numerator) / double(denominator), 'f', 2).remove(QRegularExpression("\\.?0+$"));
}

QString metaStringFromDate(const QVariant& value)
{
    if (!values::isNumber(value))
        return textOnly(value);
    // A numeric date is read by its digits, not as a count of seconds: 20240131123000 is 12:30 on
    // 31 January 2024. Digits after the fourteenth are cut off, since the format below has no
    // place for them.
    const QString digits = QString::number(value.toLongLong()).left(14);
    return QLocale().toString(QDateTime::fromString(digits, u"yyyyMMddHHmmss"), QLocale::ShortFormat);
}

QString metaStringFromStruct(const DXMetaProperty& property, const QVariantMap& members)
{
    QStringList parts;
    // The definition sets the order and the choice of members, so a stored member that it does not
    // list is not shown. A missing one yields an invalid value, hence an empty text, and is
    // skipped.
    for (const DXMetaProperty& member : property.structure) {
        const QString text = member.metaStringFromValue(members.value(member.name));
        if (!text.trimmed().isEmpty())
            parts.append(member.localizedName + '=' + text);
    }
    return parts.join(u", ");
}

} // namespace

QString DXMetaCode::titleForValue(const QString& value) const
{
    const auto found = std::ranges::find(codeValues, value, &Value::value);
    return found == codeValues.end() ? QString() : found->title;
}

DXMetaProperty DXMetaProperty::metaPropertyWithName(const QString& name, const QString& typeString,
                                                    const QString& nameSpaceTag)
{
    // The position in `typeNames` is the enum's number, so both must change together. An unknown
    // name gives -1, which is raised to 0, the `String` type.
    const auto type = static_cast<DXMetaType>(std::max<qsizetype>(0, typeNames().indexOf(typeString)));
    // Filled by position: the order must match the first five fields of the struct, and the rest
    // keep their defaults.
    return {name, nameSpaceTag, nameSpaceTag + '.' + name, name, type};
}

QString DXMetaProperty::stringFromType(DXMetaType type)
{
    return typeNames().value(static_cast<int>(type));
}

const DXMetaProperty* DXMetaProperty::member(const QString& memberName) const
{
    // The pointer leads into `structure`, so it holds only while this property lives and its
    // members are not changed.
    const auto found = std::ranges::find(structure, memberName, &DXMetaProperty::name);
    return found == structure.end() ? nullptr : &*found;
}

QString DXMetaProperty::metaStringFromValue(const QVariant& value) const
{
    switch (type) {
    case DXMetaType::Integer:
    case DXMetaType::Real:
        return values::isList(value) ? joined(value) : value.toString();
    case DXMetaType::Boolean:
        return metaStringFromBoolean(value);
    case DXMetaType::Code:
        return metaCode.titleForValue(textOnly(value));
    case DXMetaType::Struct:
        return metaStringFromStruct(*this, value.toMap());
    case DXMetaType::Rational:
        return metaStringFromRational(value);
    case DXMetaType::Date:
        return metaStringFromDate(value);
    default:
        return values::isList(value) ? joined(value) : textOnly(value);
    }
}

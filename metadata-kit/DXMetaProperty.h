#pragma once

#include <QList>
#include <QVariant>

#include <optional>
#include <vector>

/// The kind of value that a metadata field holds, which decides its editor and its display text.
enum class DXMetaType {
    String = 0,
    Integer = 1,
    Boolean = 2,
    Real = 3,
    Code = 4,
    LangAlt = 5,
    Struct = 6,
    Rational = 7,
    Date = 8,
    Role = 9,
};

/// The choices of a field of type `Code`.
struct DXMetaCode {
    struct Value {
        QString value; ///< As stored.
        QString title; ///< As shown.

        bool operator==(const Value&) const = default;
    };
    QList<Value> codeValues;

    /// An empty text for what is not in the list.
    QString titleForValue(const QString& value) const;

    bool operator==(const DXMetaCode&) const = default;
};

/// The definition of one metadata field.
struct DXMetaProperty {
    QString name;
    QString nameSpaceTag;
    QString keyPath; ///< Where its value lies in an asset's record: "exif.FNumber".
    QString localizedName;
    DXMetaType type = DXMetaType::String;
    bool editable = true;
    bool use = true;                       ///< Whether layouts may show it.
    bool multiple = false;                 ///< A struct whose value is a list of dictionaries.
    DXMetaCode metaCode;                   ///< For `Code`.
    std::vector<DXMetaProperty> structure; ///< The members of a `Struct`, in order.

    /// An editable field, titled with its name. An unknown type text stands for `String`.
    static DXMetaProperty metaPropertyWithName(const QString& name, const QString& typeString,
                                               const QString& nameSpaceTag);

    /// "String", "Integer", "Boolean", "Real", "Code", "Lang-Alt", "Struct", "Rational", "Date" or "Role".
    static QString stringFromType(DXMetaType type);
    QString typeString() const { return stringFromType(type); }

    /// The member of a struct with this name, or null.
    const DXMetaProperty* member(const QString& memberName) const;

    /// A value of this field as lists and labels show it; empty for no value, or one of the wrong kind.
    QString metaStringFromValue(const QVariant& value) const;

    bool operator==(const DXMetaProperty&) const = default;
};

#pragma once

#include <QJsonDocument>
#include <QVariantMap>

/// The JSON text of a reply's values, byte for byte what `QJsonDocument::fromVariant(values).toJson(format)` writes.
/// The values that replies hold (maps, lists, texts, numbers, booleans and nulls) are written straight from the map,
/// where Qt's document converts each into values of its own first; a map that holds any other kind is written by Qt.
class EnvelopeText {
public:
    explicit EnvelopeText(QJsonDocument::JsonFormat format) : m_format(format) {}

    /// The whole object.
    QByteArray object(const QVariantMap& values) const;

    /// The same with one more member, which takes the place of one of that key in `values`, as if it had been
    /// inserted into a copy of them.
    QByteArray object(const QVariantMap& values, const QString& key, const QVariant& value) const;

private:
    QJsonDocument::JsonFormat m_format;
};

#pragma once

#include <QJsonDocument>
#include <QVariantMap>

/// JSON written straight from values, byte for byte what `QJsonDocument::fromVariant(values).toJson(format)` writes.
/// Maps, lists, texts, numbers, booleans and nulls are written as they are, where Qt's document converts each into a
/// value of its own first; a map or a list that holds any other kind is written by Qt.
namespace json {

QByteArray write(const QVariantMap& values, QJsonDocument::JsonFormat format = QJsonDocument::Compact);
QByteArray write(const QVariantList& items, QJsonDocument::JsonFormat format = QJsonDocument::Compact);

/// The map with one more member, which takes the place of one of that key in `values`, as if it had been inserted
/// into a copy of them.
QByteArray write(const QVariantMap& values, const QString& key, const QVariant& value,
                 QJsonDocument::JsonFormat format = QJsonDocument::Compact);

} // namespace json

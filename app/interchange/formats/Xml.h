#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <optional>

/// What the readers and writers ask of the XML library.
namespace interchange::xml {

inline const QString kErrorDomain = QStringLiteral("XML");

/// Fails for malformed text and for a document that declares entities. Nothing outside the text is ever read.
Result<> parse(pugi::xml_document& document, const QByteArray& text);

/// Nothing when the element lacks the attribute.
std::optional<QString> stringValueFromXMLElement(pugi::xml_node element, const char* attributeName);

/// The same, with an empty text for a missing one.
QString attribute(pugi::xml_node element, const char* name);

/// The path that a file URL names on this computer; empty for any other URL.
QString pathOfURL(const QString& url);
QString urlOfPath(const QString& path);

// Writing leaves out the characters that XML can't hold.
void setAttribute(pugi::xml_node element, const char* name, const QString& value);
void setAttributeIfAny(pugi::xml_node element, const char* name, const QString& value);
pugi::xml_node appendText(pugi::xml_node parent, const char* name, const QString& text);
pugi::xml_node appendNumber(pugi::xml_node parent, const char* name, qint64 number);

enum class Declaration { With, Without };

/// Indented UTF-8.
QByteArray serialize(const pugi::xml_document& document, Declaration declaration = Declaration::With);

} // namespace interchange::xml

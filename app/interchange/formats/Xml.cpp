/*
 * Wraps pugixml for Qt types: it parses and writes documents, converts text to and from UTF-8, and
 * maps file URLs to local paths. All text set through these helpers passes `encoded`, which drops
 * the characters that XML cannot carry; escaping is left to pugixml when the document is saved.
 */
#include "app/interchange/formats/Xml.h"

#include <sstream>

namespace interchange::xml {
namespace {

/// Even as references these would make every reader refuse the whole document.
bool isForbidden(QChar character)
{
    // Below 0x20, XML 1.0 allows only tab, line feed and carriage return; 0xFFFE and 0xFFFF are no
    // characters at all.
    const char16_t code = character.unicode();
    return code < 0x20 ? code != '\t' && code != '\n' && code != '\r' : code >= 0xFFFE;
}

QByteArray encoded(QString text)
{
    return text.removeIf(isForbidden).toUtf8();
}

} // namespace

Result<> parse(pugi::xml_document& document, const QByteArray& text)
{
    // The default flags discard the doctype, so without `parse_doctype` the check for entities
    // below would find nothing to look at.
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.constData(), text.size(), pugi::parse_default | pugi::parse_doctype);
    if (!parsed)
        return Error{kErrorDomain, parsed.status, parsed.description()};
    for (const pugi::xml_node node : document.children()) {
        // pugixml does not expand entities that a document declares, so references to them would
        // stay in the text as they are. A plain doctype without such declarations is accepted.
        if (node.type() == pugi::node_doctype && std::string_view(node.value()).find("<!ENTITY") != std::string::npos)
            return Error{kErrorDomain, pugi::status_bad_doctype, "The document declares entities"};
    }
    return {};
}

// Tells a missing attribute, which gives nothing, from an empty one. `attribute` gives an empty
// text for both.
std::optional<QString> stringValueFromXMLElement(pugi::xml_node element, const char* attributeName)
{
    const pugi::xml_attribute found = element.attribute(attributeName);
    return found ? std::optional(QString::fromUtf8(found.value())) : std::nullopt;
}

QString attribute(pugi::xml_node element, const char* name)
{
    return QString::fromUtf8(element.attribute(name).value());
}

// Gives an empty text unless the URL names an absolute path on this machine. Decoding comes before
// the checks, so an encoded null character is refused too. The path /Clips/a%20b/../c.mov comes
// out as /Clips/c.mov.
QString pathOfURL(const QString& url)
{
    const QUrl parsed(url);
    const QString path = parsed.path(QUrl::FullyDecoded);
    const bool isHere = parsed.isLocalFile() && (parsed.host().isEmpty() || parsed.host() == u"localhost");
    return isHere && path.startsWith('/') && !path.contains(QChar::Null) ? QDir::cleanPath(path) : QString();
}

QString urlOfPath(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

void setAttribute(pugi::xml_node element, const char* name, const QString& value)
{
    // Reuses an attribute that is already there, so setting it twice replaces the value instead of
    // writing the name twice, which would not be well-formed.
    if (!element.attribute(name))
        element.append_attribute(name);
    element.attribute(name).set_value(encoded(value).constData());
}

void setAttributeIfAny(pugi::xml_node element, const char* name, const QString& value)
{
    if (!value.isEmpty())
        setAttribute(element, name, value);
}

pugi::xml_node appendText(pugi::xml_node parent, const char* name, const QString& text)
{
    pugi::xml_node child = parent.append_child(name);
    // The element is appended even for an empty text, just without a text node.
    if (!text.isEmpty())
        child.text().set(encoded(text).constData());
    return child;
}

pugi::xml_node appendNumber(pugi::xml_node parent, const char* name, qint64 number)
{
    return appendText(parent, name, QString::number(number));
}

QByteArray serialize(const pugi::xml_document& document, Declaration declaration)
{
    std::ostringstream text;
    if (declaration == Declaration::With)
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The declaration above is written by hand to name the encoding, so pugixml is told not to add
    // its own. Without the flag there would be two.
    document.save(text, "    ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    return QByteArray::fromStdString(text.str());
}

} // namespace interchange::xml

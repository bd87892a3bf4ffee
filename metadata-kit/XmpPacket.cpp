/*
 * Translates between XMP packets and a map from namespace tag to properties. `parse` finds the RDF
 * element, then `propertiesOf` and `valueOf` call each other down the tree and return texts, lists
 * and maps. `serialize` goes the other way through `writeProperty` and `writeValue`. Both
 * directions share the table of namespace addresses and the escaping of names, so a change to
 * either must keep reading and writing in step.
 */
#include "metadata-kit/XmpPacket.h"

#include "metadata-kit/DXMetaNameSpaceManager.h"
#include "platform/Values.h"

#include <QRegularExpression>

#include <pugixml.hpp>

#include <sstream>

namespace xmp {
namespace {

constexpr char kRdfUri[] = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr int kDeepestNesting = 8;

/// Files may bind any prefix to a namespace; these always get the same tag.
const QHash<QString, QString>& urisByTag()
{
    // Read in both directions: `serialize` looks up an address by tag and `resolve` a tag by
    // address. Each address must therefore stand here once only.
    static const QHash<QString, QString> uris{
        {"rdf", kRdfUri},
        {"aux", "http://ns.adobe.com/exif/1.0/aux/"},
        {"crs", "http://ns.adobe.com/camera-raw-settings/1.0/"},
        {"dc", "http://purl.org/dc/elements/1.1/"},
        {"exif", "http://ns.adobe.com/exif/1.0/"},
        {"exifEX", "http://cipa.jp/exif/1.0/"},
        {"iptc", "http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/"},
        {"iptcExt", "http://iptc.org/std/Iptc4xmpExt/2008-02-29/"},
        {"lr", "http://ns.adobe.com/lightroom/1.0/"},
        {"photoshop", "http://ns.adobe.com/photoshop/1.0/"},
        {"tiff", "http://ns.adobe.com/tiff/1.0/"},
        {"xmp", "http://ns.adobe.com/xap/1.0/"},
        {"xmpDM", "http://ns.adobe.com/xmp/1.0/DynamicMedia/"},
        {"xmpMM", "http://ns.adobe.com/xap/1.0/mm/"},
        {"xmpRights", "http://ns.adobe.com/xap/1.0/rights/"},
    };
    return uris;
}

/// A field that the user named "2nd unit" is no XML name, so it is written "_x0032_nd_x0020_unit".
QByteArray escaped(const QString& name)
{
    QByteArray result;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        // A digit or hyphen can't start an XML name, hence the test of the position. An underscore
        // before "x" is escaped as well, or a field really named "_x0032_" would be read back as
        // "2".
        const bool isPlain = c < 0x80 && (name[i].isLetter() || (i > 0 && (name[i].isDigit() || c == '-')) ||
                                          (c == '_' && name.mid(i + 1, 1) != u"x"));
        // Padded to four digits, because `unescaped` recognizes exactly four.
        result += isPlain ? QByteArray(1, char(c)) : "_x" + QByteArray::number(c, 16).rightJustified(4, '0') + '_';
    }
    return result;
}

QString unescaped(QString name)
{
    static const QRegularExpression escape(QStringLiteral("_x([0-9a-fA-F]{4})_"));
    // The search resumes one character after the replacement, so a decoded underscore can't begin
    // a new escape: "_x005f_x0032_" gives "_x0032_" and stops there.
    for (auto match = escape.match(name); match.hasMatch(); match = escape.match(name, match.capturedStart() + 1))
        name.replace(match.capturedStart(), match.capturedLength(), QChar(match.captured(1).toUShort(nullptr, 16)));
    return name;
}

struct Name {
    QString tag;
    QString local;

    bool isRdf(QStringView name) const { return tag == u"rdf" && local == name; }
    // Shuts out RDF's own syntax, such as "rdf:about", and the "xml:lang" and "xmlns:dc"
    // attributes, which would otherwise be stored as fields.
    bool isProperty() const { return !tag.isEmpty() && tag != u"rdf" && tag != u"xml" && tag != u"xmlns"; }
};

Name resolve(const char* qualifiedName, pugi::xml_node scope)
{
    const QString name = QString::fromUtf8(qualifiedName);
    const qsizetype colon = name.indexOf(':');
    const QString prefix = name.left(std::max<qsizetype>(colon, 0));
    const QByteArray declaration = colon < 0 ? "xmlns" : "xmlns:" + prefix.toUtf8();
    // The nearest declaration counts, beginning with the element itself, since an inner element
    // may bind the same prefix anew.
    while (scope && !scope.attribute(declaration))
        scope = scope.parent();
    const QString uri = QString::fromUtf8(scope.attribute(declaration).value());
    // The address decides, not the prefix: "foo:creator" bound to the Dublin Core address gets the
    // tag "dc". An address outside the table, or a prefix that is never declared, falls back on
    // the prefix in the file.
    return {urisByTag().key(uri, unescaped(prefix)), unescaped(name.mid(colon + 1))};
}

Name nameOf(pugi::xml_node element)
{
    return resolve(element.name(), element);
}

QList<pugi::xml_node> childElements(pugi::xml_node parent)
{
    QList<pugi::xml_node> elements;
    for (const pugi::xml_node child : parent.children()) {
        if (child.type() == pugi::node_element)
            elements.append(child);
    }
    return elements;
}

// Needed ahead of its definition because it and `propertiesOf` call each other.
QVariant valueOf(pugi::xml_node element, int depth);

/// RDF allows a property to be either an attribute or a child.
QList<std::pair<Name, QVariant>> propertiesOf(pugi::xml_node element, int depth)
{
    QList<std::pair<Name, QVariant>> properties;
    for (const pugi::xml_attribute attribute : element.attributes()) {
        // In XML a default namespace does not apply to attributes, so one without a colon belongs
        // to none and is passed over.
        if (const Name name = resolve(attribute.name(), element); name.isProperty() && strchr(attribute.name(), ':'))
            properties.append({name, QString::fromUtf8(attribute.value())});
    }
    for (const pugi::xml_node child : childElements(element)) {
        if (const Name name = nameOf(child); name.isProperty())
            properties.append({name, valueOf(child, depth + 1)});
    }
    return properties;
}

QVariant valueOf(pugi::xml_node element, int depth)
{
    // Bounds the recursion for a file with endless nesting. Each list item, struct member or inner
    // description costs one level; what lies deeper becomes an invalid value, which
    // `SidecarMetaKit` drops.
    if (depth > kDeepestNesting)
        return {};
    if (const pugi::xml_node inner = childElements(element).value(0)) {
        const Name name = nameOf(inner);
        // Only the first child is examined. When it is "rdf:value", the qualifiers beside it are
        // left out and the plain value remains.
        if (name.isRdf(u"Description") || name.isRdf(u"value"))
            return valueOf(inner, depth + 1);
        if (name.isRdf(u"Alt")) {
            // Of several languages one text survives: the default, or else the first. An empty
            // "rdf:Alt" ends as an empty text.
            const pugi::xml_node preferred = inner.find_child_by_attribute("xml:lang", "x-default");
            return valueOf(preferred ? preferred : childElements(inner).value(0), depth + 1);
        }
        if (name.isRdf(u"Bag") || name.isRdf(u"Seq")) {
            QVariantList items;
            for (const pugi::xml_node item : childElements(inner))
                items.append(valueOf(item, depth + 1));
            return items;
        }
    }
    QVariantMap members;
    // Members lose their namespace: "exif:Fired" inside "exif:Flash" becomes "Fired". When two
    // share a local name, the later one holds.
    for (const auto& [name, value] : propertiesOf(element, depth))
        members.insert(name.local, value);
    // The second test keeps a struct without members a map, rather than an empty text.
    if (!members.isEmpty() || qstrcmp(element.attribute("rdf:parseType").value(), "Resource") == 0)
        return members;
    // A property may give its value as a link in "rdf:resource"; the element's text serves when
    // that attribute is absent.
    return QString::fromUtf8(element.attribute("rdf:resource").as_string(element.text().get()));
}

/// XML has no way to carry most control characters.
QByteArray textOf(const QVariant& value)
{
    if (values::isBool(value))
        return value.toBool() ? "True" : "False";
    QString text = value.toString();
    text.removeIf([](QChar c) { return c < u' ' && c != u'\n' && c != u'\t' && c != u'\r'; });
    return text.toUtf8();
}

void writeValue(pugi::xml_node element, const QByteArray& prefix, const QVariant& value, const char* listKind)
{
    if (values::isMap(value)) {
        // This mark lets the members stand directly in the element, without an "rdf:Description"
        // around them. They take the prefix of the property, as the reader ignores the namespace
        // of members.
        element.append_attribute("rdf:parseType") = "Resource";
        const QVariantMap members = value.toMap();
        for (const auto& [name, member] : members.asKeyValueRange()) {
            if (!name.isEmpty() && !values::isNull(member))
                writeValue(element.append_child(QByteArray(prefix + ':' + escaped(name))), prefix, member, "rdf:Bag");
        }
    } else if (values::isList(value)) {
        pugi::xml_node list = element.append_child(listKind);
        // `listKind` applies to the outer list alone; lists inside it are written as unordered.
        for (const QVariant& item : value.toList())
            writeValue(list.append_child("rdf:li"), prefix, item, "rdf:Bag");
    } else {
        element.text() = textOf(value).constData();
    }
}

void writeProperty(pugi::xml_node description, const QString& tag, const QString& name, const QVariant& value)
{
    // Lists whose order matters are written as "rdf:Seq". The reader treats both kinds alike, so
    // this is for other programs.
    static const QStringList ordered{"dc.creator", "dc.date", "exif.ISOSpeedRatings", "tiff.BitsPerSample"};
    const QString keyPath = tag + '.' + name;
    const QByteArray prefix = escaped(tag);
    pugi::xml_node element = description.append_child(QByteArray(prefix + ':' + escaped(name)));

    const auto property = DXMetaNameSpaceManager::sharedManager().metaPropertyWithKeyPath(keyPath);
    // The definition is what tells a Lang-Alt field from a plain one, so a text in an unknown
    // field is written without a language.
    if (property && property->type == DXMetaType::LangAlt && values::isText(value)) {
        pugi::xml_node item = element.append_child("rdf:Alt").append_child("rdf:li");
        item.append_attribute("xml:lang") = "x-default";
        item.text() = textOf(value).constData();
    } else {
        writeValue(element, prefix, value, ordered.contains(keyPath) ? "rdf:Seq" : "rdf:Bag");
    }
}

} // namespace

std::optional<QVariantMap> parse(const QByteArray& packet)
{
    pugi::xml_document document;
    // The second flag keeps a text made of blanks alone when it is an element's sole content; by
    // default it would be discarded.
    if (!document.load_buffer(packet.constData(), packet.size(), pugi::parse_default | pugi::parse_ws_pcdata_single))
        return std::nullopt;
    pugi::xml_node root = document.document_element();
    // The RDF element may be the root itself or a direct child of a wrapper such as "x:xmpmeta".
    if (!nameOf(root).isRdf(u"RDF"))
        root = root.find_child([](pugi::xml_node child) { return nameOf(child).isRdf(u"RDF"); });
    if (!root)
        return std::nullopt;

    // One namespace may be spread over several descriptions, so they are merged by tag first; for
    // a repeated property the later value holds.
    QMap<QString, QVariantMap> properties;
    for (const pugi::xml_node description : childElements(root)) {
        for (const auto& [name, value] : propertiesOf(description, 0))
            properties[name.tag].insert(name.local, value);
    }
    QVariantMap nameSpaces;
    for (const auto& [tag, entries] : properties.asKeyValueRange())
        nameSpaces.insert(tag, entries);
    return nameSpaces;
}

QByteArray serialize(const QVariantMap& nameSpaces)
{
    pugi::xml_document document;
    pugi::xml_node meta = document.append_child("x:xmpmeta");
    meta.append_attribute("xmlns:x") = "adobe:ns:meta/";
    pugi::xml_node root = meta.append_child("rdf:RDF");
    root.append_attribute("xmlns:rdf") = kRdfUri;

    for (const auto& [tag, entries] : nameSpaces.asKeyValueRange()) {
        const QVariantMap properties = entries.toMap();
        if (!Name{tag, {}}.isProperty() || properties.isEmpty())
            continue;
        // A tag outside the table gets an address made from itself. On reading, that address is
        // unknown, so `resolve` returns the prefix, which is the same tag again.
        const QString uri =
            urisByTag().value(tag, "http://ns.ondrix.com/" + QString::fromLatin1(escaped(tag)) + "/1.0/");
        pugi::xml_node description = root.append_child("rdf:Description");
        description.append_attribute("rdf:about") = "";
        description.append_attribute(QByteArray("xmlns:" + escaped(tag))) = qPrintable(uri);
        for (const auto& [name, value] : properties.asKeyValueRange()) {
            if (!name.isEmpty() && !values::isNull(value))
                writeProperty(description, tag, name, value);
        }
    }
    std::ostringstream text;
    text << "<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
    // The XML declaration is left out because it may stand only at the very start, where the
    // packet header already is.
    document.save(text, " ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    text << "<?xpacket end=\"w\"?>\n";
    return QByteArray::fromStdString(text.str());
}

} // namespace xmp

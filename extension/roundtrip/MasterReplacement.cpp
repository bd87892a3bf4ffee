/*
 * Parses a project, matches its media to catalog assets and writes it back with the masters as
 * sources. extractFCPXML() must come first and extractAssetItems() second, because the latter
 * fills m_masters, from which rewrite() takes the new paths. All three work on the same document
 * in place, and m_masters holds nodes of it, so the document must stay loaded between the calls.
 * Catalog answers are kept in m_lookedUp and used again when clip names are cleaned.
 */
#include "extension/roundtrip/MasterReplacement.h"

#include "app/browser/search/AssetPresentation.h"
#include "app/interchange/formats/Xml.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Texts.h"

namespace xml = interchange::xml;

namespace extension {

namespace {

const QString kProxyMarker = QStringLiteral("[Proxy] ");
const QString kHiResMarker = QStringLiteral("[Hi-Res] ");
const QString kAssetIDPattern = QStringLiteral("[0-9a-fA-F]{24}");
constexpr const char* kClipKinds[] = {"asset-clip", "clip", "sync-clip", "ref-clip", "mc-clip"};

Error refusal(const char* textKey)
{
    return {.description = LocalizedString(textKey)};
}

QString withoutProxyMarker(const QString& name)
{
    return name.startsWith(kProxyMarker) ? name.sliced(kProxyMarker.size()) : name;
}

pugi::xml_node representation(pugi::xml_node asset, const char* kind)
{
    return asset.find_child_by_attribute("media-rep", "kind", kind);
}

} // namespace

Result<std::shared_ptr<MasterReplacement>> MasterReplacement::extractFCPXML(const QByteArray& text,
                                                                            client::LibraryPtr library)
{
    auto replacement = std::make_shared<MasterReplacement>();
    replacement->m_library = std::move(library);
    if (const Result<> parsed = xml::parse(replacement->m_document, text); !parsed) {
        logLine("FCPX XML Parsing error : %@", parsed.error());
        return refusal("fcpx.replace.hires.parsing.error");
    }
    const pugi::xml_node root = replacement->m_document.child("fcpxml");
    // Just a project directly under the root is taken, since rewrite() wraps the projects in an
    // event of its own.
    if (root.child("library") || root.child("event") || !root.child("project"))
        return refusal("fcpx.replace.hires.only.support.project");
    if (!root.child("resources").child("asset"))
        return refusal("fcpx.replace.hires.noasset");
    return replacement;
}

QList<MasterReplacement::Entry> MasterReplacement::extractAssetItems()
{
    QList<Entry> entries;
    for (const pugi::xml_node element : m_document.first_element_by_path("fcpxml/resources").children("asset")) {
        const pugi::xml_node original = representation(element, "original-media");
        // The source is on the original-media element if the asset has one, else on the asset
        // itself. Whichever it is gets stored in m_masters, so that rewrite() changes the right
        // element.
        const pugi::xml_node source = original ? original : element;
        const QString name = xml::attribute(element, "name");
        if (!source.attribute("src") || name.isEmpty())
            continue;
        client::AssetPtr asset = assetWithID(xml::attribute(element, "uid"));
        if (!asset)
            asset = assetInName(name).first;
        if (!asset) {
            // An unknown medium is still listed for the user, but its source stays as it is.
            entries.append({name});
            continue;
        }
        const QString path = presentation::mountMasterPath(asset);
        xml::setAttribute(element, "name", withoutProxyMarker(name));
        entries.append({withoutProxyMarker(name), true, path, files::exists(path)});
        // A master without a path here is listed as found, yet not replaced: an empty path would
        // wipe out a source that may still work.
        if (!path.isEmpty())
            m_masters.emplaceBack(source, path);
    }
    return entries;
}

// Call this once per object: the projects leave the root, so a second call would add another,
// empty event.
QByteArray MasterReplacement::rewrite(const QString& eventName)
{
    for (auto& [source, path] : m_masters) {
        xml::setAttribute(source, "src", xml::urlOfPath(path));
        // The editor prefers these to the source, and they still stand for the proxy.
        source.remove_attribute("sig");
        source.remove_child("bookmark");
    }
    pugi::xml_node root = m_document.child("fcpxml");
    for (pugi::xml_node asset : root.child("resources").children("asset")) {
        asset.remove_attribute("uid"); // so that the editor makes new media of the masters
        // With the proxy gone, the original-media source is what remains to be used.
        asset.remove_child(representation(asset, "proxy-media"));
    }
    for (const pugi::xml_node project : root.children("project")) {
        if (project.attribute("name"))
            xml::setAttribute(project, "name", kHiResMarker + xml::attribute(project, "name"));
    }

    pugi::xml_node event = root.append_child("event");
    xml::setAttribute(event, "name", eventName);
    const auto moveIntoEvent = [&](const char* kind) {
        // Moving an element takes it away from the root, so the next lookup finds the following
        // one. The loop ends when none is left, and the order is kept.
        while (const pugi::xml_node element = root.child(kind))
            event.append_move(element);
    };
    for (const char* kind : kClipKinds) {
        // The search covers clips at any depth, such as those in a project's spine, while the move
        // below concerns only the root's own children.
        for (const pugi::xpath_node& clip : root.select_nodes((std::string("descendant::") + kind).c_str()))
            cleanName(clip.node());
        moveIntoEvent(kind);
    }
    moveIntoEvent("project");
    return xml::serialize(m_document);
}

client::AssetPtr MasterReplacement::assetWithID(const QString& id)
{
    // Nothing else can be an asset's ID, so nothing else from the document goes into a request.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(kAssetIDPattern));
    // A miss or a failed request is stored as null, so the same ID is not asked for again. An ID
    // of another form is not stored and yields null from value().
    if (!m_lookedUp.contains(id) && id.contains(form))
        m_lookedUp.insert(id,
                          client::DXSearchManager::sharedManager().searchAssetWithLibrary(m_library, id).valueOr({}));
    return m_lookedUp.value(id);
}

// For "my_clip_" followed by a known ID, the match starts at 7, so the first 7 characters,
// "my_clip", are the clean name. Without a known asset the full length is returned, which leaves
// the name whole when it is cut there.
std::pair<client::AssetPtr, qsizetype> MasterReplacement::assetInName(const QString& name)
{
    static const QRegularExpression suffix("_(" + kAssetIDPattern + ')');
    for (const QRegularExpressionMatch& match : suffix.globalMatch(name)) {
        if (const client::AssetPtr asset = assetWithID(match.captured(1)))
            return {asset, match.capturedStart()};
    }
    return {nullptr, name.size()};
}

void MasterReplacement::cleanName(pugi::xml_node element)
{
    const QString name = withoutProxyMarker(xml::attribute(element, "name"));
    // Cutting at the suffix also drops whatever follows the ID. An element without a name is not
    // given one.
    if (element.attribute("name"))
        xml::setAttribute(element, "name", name.first(assetInName(name).second));
}

} // namespace extension

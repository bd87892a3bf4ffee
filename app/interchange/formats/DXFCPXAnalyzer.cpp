/*
 * Reads an FCPXML document into the library, events, clips and multicam clips that it describes,
 * or into a plain list of its assets. Analysis does the full walk: it identifies the library,
 * gathers assets and multicam media by ID, then goes through the events and joins each clip with
 * the asset it refers to. Clips and multicam clips sit in flat lists to which the events refer by
 * index, so nothing may be removed or reordered during the walk. The nodes point into the parsed
 * document, which must outlive it.
 */
#include "app/interchange/formats/DXFCPXAnalyzer.h"

#include "app/interchange/formats/Xml.h"
#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"

#include <QVersionNumber>

#include <set>
#include <unordered_map>

using client::MulticamType;
using pugi::xml_node;

namespace interchange {
namespace {

using xml::attribute;

Error refusal(const QString& reason)
{
    writeLogLine(reason);
    return {xml::kErrorDomain, 0, reason};
}

bool isNamed(xml_node node, std::string_view name)
{
    return node.name() == name;
}

bool isClip(xml_node node)
{
    return isNamed(node, "asset-clip") || isNamed(node, "clip");
}

// Asks whether the attributes are present; one with an empty value counts as present.
bool hasAll(xml_node node, std::initializer_list<const char*> names)
{
    return std::ranges::all_of(names, [node](const char* name) { return !node.attribute(name).empty(); });
}

// Gives a default time for one that is missing or can't be read. Refusals::passes has to come
// first, or an unreadable time would pass for the default.
DXFCPXTime timeOf(xml_node node, const char* name)
{
    return DXFCPXTime::parse(attribute(node, name)).value_or(DXFCPXTime{});
}

bool isMark(xml_node node)
{
    return isNamed(node, "marker") || isNamed(node, "keyword") || isNamed(node, "rating");
}

/// The elements passed over for a time that can't be read, each counted once.
class Refusals {
public:
    /// Whether each time that the element gives can be read; one that can't is logged and counted. A mark lies within
    /// its clip, so one that begins or lasts below zero is refused too.
    bool passes(xml_node node)
    {
        for (const char* name : {"start", "duration", "offset"}) {
            // A missing time is no refusal: callers put a default in its place or check for it
            // themselves.
            if (!node.attribute(name))
                continue;
            const auto time = DXFCPXTime::parse(attribute(node, name));
            if (!time || (isMark(node) && time->timeValue < 0)) {
                logLine("fcp xml - %@ with unreadable time %@=\"%@\" passed over", QString::fromUtf8(node.name()),
                        QString::fromUtf8(name), attribute(node, name));
                // The node's address is the key because the marks of a multicam or sync clip are
                // read again for every clip inside it, and must still count once.
                m_elements.insert(node.internal_object());
                return false;
            }
        }
        return true;
    }

    qsizetype count() const { return qsizetype(m_elements.size()); }

private:
    std::set<const void*> m_elements;
};

// A mark needs a start, a duration and a value. One that lacks any of these is logged and dropped,
// but not counted as a refusal, as refusals stand for times that can't be used.
std::optional<DXFCPXMark> markOf(xml_node node, Refusals& refusals)
{
    using enum DXFCPXMark::Kind;
    if (!isMark(node) || !refusals.passes(node))
        return std::nullopt;
    const auto start = DXFCPXTime::parse(attribute(node, "start"));
    const auto duration = DXFCPXTime::parse(attribute(node, "duration"));
    if (!hasAll(node, {"start", "duration", "value"}) || !start || !duration) {
        logLine("Attribute node is nil. start:%@, duration:%@, value:%@, note:%@", attribute(node, "start"),
                attribute(node, "duration"), attribute(node, "value"), attribute(node, "note"));
        return std::nullopt;
    }
    const bool isRating = isNamed(node, "rating");
    const auto kind = isNamed(node, "marker")                ? Marker
                      : isNamed(node, "keyword")             ? Keyword
                      : attribute(node, "value") == "reject" ? Reject
                                                             : Rating;
    // A rating with the name "Good" and the value "favorite" becomes a Rating with the text
    // "Good". Without the name its text is "favorite".
    const bool goesByName = isRating && node.attribute("name");
    return DXFCPXMark{kind, start, *duration, attribute(node, goesByName ? "name" : "value"), attribute(node, "note")};
}

// Looks at direct children alone, so the marks of clips nested in this one are not mixed in.
QList<DXFCPXMark> marksOf(xml_node clip, Refusals& refusals)
{
    QList<DXFCPXMark> marks;
    for (const xml_node child : clip.children()) {
        if (const auto mark = markOf(child, refusals))
            marks << *mark;
    }
    return marks;
}

/// Where the document's assets name their files.
enum class Sources {
    Own,       ///< Before version 1.9, and in a document that gives no version: in their own "src".
    MediaReps, ///< From 1.9 on: in their "original-media" representation, and nowhere else.
};

// Versions are compared number by number, so 1.10 comes after 1.9, which a comparison of texts
// would get wrong. A missing version parses to a null one, which is below 1.9.
Sources sourcesOf(xml_node root)
{
    static const QVersionNumber kFirstWithMediaReps(1, 9);
    const QVersionNumber version = QVersionNumber::fromString(attribute(root, "version"));
    return version >= kFirstWithMediaReps ? Sources::MediaReps : Sources::Own;
}

/// Nothing without an ID or a source.
std::optional<DXFCPXAssetItem> resourceOf(xml_node asset, Sources sources, Refusals& refusals)
{
    const xml_node holder =
        sources == Sources::Own ? asset : asset.find_child_by_attribute("media-rep", "kind", "original-media");
    // An asset without an ID or a source is passed over before its times are checked, so it does
    // not add to the refusals.
    if (!asset.attribute("id") || !holder.attribute("src") || !refusals.passes(asset))
        return std::nullopt;
    return DXFCPXAssetItem{.assetID = attribute(asset, "id"),
                           .name = attribute(asset, "name"),
                           .path = xml::pathOfURL(attribute(holder, "src")),
                           .assetUID = attribute(asset, "uid"),
                           .start = timeOf(asset, "start"),
                           .duration = timeOf(asset, "duration")};
}

// The document gives the library's location, but the ID comes from the Settings.plist inside that
// bundle, so the library must be reachable on this computer. A null root is allowed: pugixml gives
// null children for it, which ends in the first refusal.
Result<DXFCPXLibraryItem> libraryOf(xml_node root)
{
    const xml_node library = root.child("library");
    if (!library)
        return refusal("fcp xml - /fcpxml/library not found");
    const QString bundle = xml::pathOfURL(attribute(library, "location"));
    if (bundle.isEmpty())
        return refusal("FCP Library location is nil");
    const QString settingsPath = paths::join(bundle, "Settings.plist");
    const auto settings = files::isFile(settingsPath) ? plist::readMap(settingsPath) : Error{};
    if (!settings)
        return refusal("FCP Library Settings plist is nil");
    const QString id = settings->value("libraryID").toString();
    if (id.isEmpty())
        return refusal("FCP Library ID is nil");
    return DXFCPXLibraryItem{id, paths::stem(bundle), bundle};
}

/// Where a clip names its medium: in its own "ref", or in that of a "video" or "audio" child.
enum class Reference {
    OwnElseFirstChild, ///< Plain clips and angles.
    OwnElseLastChild,  ///< Connected clips of a sync clip.
    LastChildElseOwn,  ///< Its primary clips.
};

// Take a clip with the ref r1, a video child with r2 and then an audio child with r3.
// LastChildElseOwn gives r3 and the other rules give r1. Without the clip's own ref,
// OwnElseFirstChild gives r2 and OwnElseLastChild gives r3.
QString referenceOf(xml_node clip, Reference rule)
{
    if (rule != Reference::LastChildElseOwn && clip.attribute("ref"))
        return attribute(clip, "ref");
    xml_node holder = clip;
    for (const xml_node child : clip.children()) {
        if (!isNamed(child, "video") && !isNamed(child, "audio"))
            continue;
        // The child takes the clip's place even if it has no ref. If the last such child has none,
        // the answer is an empty string.
        holder = child;
        if (rule == Reference::OwnElseFirstChild && child.attribute("ref"))
            break;
    }
    return attribute(holder, "ref");
}

/// One walk over a document.
class Analysis {
public:
    explicit Analysis(DXFCPXAnalyzer::AnalyzingHandler handler) : m_handler(std::move(handler)) {}

    // The order is fixed: resources and multicam media must be in their maps before the events are
    // read, since a clip that finds no entry there is left out. The result is moved out at the
    // end, so an Analysis is good for one run.
    Result<DXFCPXAnalyzer> run(xml_node root)
    {
        if (!root)
            return refusal("fcp xml not found");
        logLine("fcp xml version : %@", attribute(root, "version"));
        const auto library = libraryOf(root);
        RETURN_IF_FAILED(library);
        m_result.fcpLibraryItem = *library;

        // Without a version the resources stay unread, so the events are listed but their clips
        // find no medium.
        if (!attribute(root, "version").isEmpty())
            readResources(root.child("resources"));
        readMulticamMedia(root.child("resources"));
        // A stop by the handler does not end this loop: later events are still listed, but without
        // their contents.
        for (const xml_node event : root.child("library").children("event")) {
            if (hasAll(event, {"uid", "name"}))
                readEvent(event);
        }
        if (m_result.fcpEventItems.isEmpty())
            return refusal("fcp xml - /fcpxml/library/event not found");
        m_result.refusedCount = m_refusals.count();
        return std::move(m_result);
    }

private:
    // The index is the item's place in fcpMulticamItems. The angle nodes are kept because their
    // clips are read when an event uses the media, not before.
    struct MulticamMedia {
        qsizetype index = 0;
        QList<xml_node> angles;
    };

    // Needs an event in the list, so it may be called from readEvent onwards but not while the
    // resources are read.
    DXFCPXEventItem& currentEvent() { return m_result.fcpEventItems.last(); }

    void readResources(xml_node resources)
    {
        for (const xml_node asset : resources.children("asset")) {
            const auto resource = resourceOf(asset, sourcesOf(resources.parent()), m_refusals);
            // This asks for more than resourceOf does, as clips later rely on these values. Of two
            // assets with the same ID, the first is kept.
            if (resource && hasAll(asset, {"name", "uid", "start", "duration"}))
                m_resources.try_emplace(resource->assetID, *resource);
        }
    }

    void readMulticamMedia(xml_node resources)
    {
        for (const xml_node media : resources.children("media")) {
            if (!hasAll(media, {"id", "name", "uid"}))
                continue;
            DXFCPXMulticamItem item{.multicamUUID = attribute(media, "uid"), .multicamName = attribute(media, "name")};
            // The size before the append is the index that the item will have.
            MulticamMedia found{m_result.fcpMulticamItems.size()};
            for (const pugi::xpath_node& angle : media.select_nodes("multicam/mc-angle[@name and @angleID]")) {
                item.angleItems.append({attribute(angle.node(), "angleID"), attribute(angle.node(), "name")});
                found.angles << angle.node();
            }
            m_result.fcpMulticamItems << item;
            m_multicams.try_emplace(attribute(media, "id"), found);
        }
    }

    void readEvent(xml_node event)
    {
        m_result.fcpEventItems.append({attribute(event, "uid"), attribute(event, "name")});
        // The stop is looked at between children, so a multicam or sync clip that is under way is
        // still read to its end.
        for (xml_node child = event.first_child(); child && !m_stopped; child = child.next_sibling()) {
            if (isNamed(child, "mc-clip")) {
                readMulticamClip(child);
            } else if (isNamed(child, "sync-clip")) {
                readSyncClip(child);
            } else if (isClip(child)) {
                if (auto item = namedClip(child, Reference::OwnElseFirstChild)) {
                    item->annotations = marksOf(child, m_refusals);
                    add(*item);
                }
            } else if (isNamed(child, "project")) {
                // Clips used in a project are counted at any depth, nested ones included, but not
                // read.
                m_result.projectClipCount += qsizetype(
                    child
                        .select_nodes(".//*[self::asset-clip or self::clip or self::mc-clip or self::sync-clip or "
                                      "self::ref-clip]")
                        .size());
            }
        }
    }

    void readMulticamClip(xml_node element)
    {
        const auto media = m_multicams.find(attribute(element, "ref"));
        if (media == m_multicams.end() || !m_refusals.passes(element))
            return;
        // The reference stays valid through the loops because addInside appends to the list of
        // clips, not to this one.
        DXFCPXMulticamItem& multicam = m_result.fcpMulticamItems[media->second.index];
        multicam.eventUID = currentEvent().eventUUID;
        currentEvent().multicamItems << media->second.index;
        for (const xml_node angle : media->second.angles) {
            for (const xml_node child : angle.children()) {
                if (!isClip(child))
                    continue;
                // A clip in an angle keeps the name of its resource and need not have one of its
                // own, hence clip and not namedClip.
                if (auto item = clip(child, Reference::OwnElseFirstChild, "multicam find asset nil")) {
                    item->multicamAngleUID = attribute(angle, "angleID");
                    addInside(multicam, element, *item);
                }
            }
        }
    }

    // Turns a sync clip into a multicam item. Its UUID is made here and differs from one analysis
    // to the next, so the event and the name are what a sync clip is recognized by.
    void readSyncClip(xml_node element)
    {
        const QString name = attribute(element, "name");
        if (!m_refusals.passes(element))
            return;
        // A second sync clip of the same name in the event is skipped. Normalizing makes an
        // accented letter written as one character equal to the same letter written as two.
        if (!m_syncClips.emplace(currentEvent().eventUUID, name.normalized(QString::NormalizationForm_C)).second)
            return;
        currentEvent().multicamItems << m_result.fcpMulticamItems.size();
        m_result.fcpMulticamItems.append({newUUID(), name, MulticamType::SyncClip, currentEvent().eventUUID});
        DXFCPXMulticamItem& syncClip = m_result.fcpMulticamItems.last();

        // The primary clips stand either directly in the sync clip or in a spine, and whichever
        // comes first decides. If neither is there, the loop finds no clip.
        const xml_node first = element.find_child([](xml_node node) { return isClip(node) || isNamed(node, "spine"); });
        for (const xml_node primary : (isNamed(first, "spine") ? first : element).children()) {
            if (!isClip(primary) || !m_refusals.passes(primary))
                continue;
            for (const xml_node connected : primary.children()) {
                if (auto item = isClip(connected) ? namedClip(connected, Reference::OwnElseLastChild) : std::nullopt) {
                    // A connected clip's offset lies on the time line of its primary clip. With an
                    // offset of 3610 s and a primary that starts at 3600 s, it begins 10 s in.
                    item->baseStart = timeOf(primary, "start");
                    addInside(syncClip, element, *item);
                }
            }
            if (auto item = namedClip(primary, Reference::LastChildElseOwn)) {
                item->duration = timeOf(element, "duration");
                // This equals the multicamStart that addInside sets, so the two cancel out in
                // ClipAnnotations::of and the offset alone places the clip.
                item->baseStart = timeOf(element, "start");
                addInside(syncClip, element, *item);
            }
        }
    }

    /// The clip under the name of its resource.
    std::optional<DXFCPXAssetItem> clip(xml_node element, Reference rule, const char* missingLogLine)
    {
        if (!m_refusals.passes(element))
            return std::nullopt;
        const auto resource = m_resources.find(referenceOf(element, rule));
        if (resource == m_resources.end()) {
            writeLogLine(missingLogLine);
            return std::nullopt;
        }
        DXFCPXAssetItem item = resource->second;
        // The resource's times move to the origin fields as the clip's own take their place. An
        // asset that starts at 3600 s and lasts 60 s, used by a clip from 3610 s for 5 s, gives
        // originStart 3600, originDuration 60, start 3610 and duration 5.
        item.originStart = std::exchange(item.start, timeOf(element, "start"));
        item.originDuration = std::exchange(item.duration, timeOf(element, "duration"));
        item.offset = timeOf(element, "offset");
        item.eventUID = currentEvent().eventUUID;
        item.assetType = filetypes::typeOfPath(item.path);
        // A file that isn't there does not drop the clip; it just goes without a size and a date.
        if (const auto file = files::attributes(item.path)) {
            item.isOnline = true;
            item.fileSize = file->size;
            item.createDate = file->created;
        }
        return item;
    }

    /// The clip under its own name, which it must have.
    std::optional<DXFCPXAssetItem> namedClip(xml_node element, Reference rule)
    {
        auto item = clip(element, rule, "find asset nil");
        if (!item)
            return std::nullopt;
        // An empty name is accepted here, an absent one is not.
        if (!element.attribute("name")) {
            logLine("create fcp clip item error");
            return std::nullopt;
        }
        item->name = attribute(element, "name");
        return item;
    }

    // The marks come from the multicam or sync clip itself, so the clips inside it all get the
    // same ones, in the time of the outer clip. ClipAnnotations::of shifts them later and keeps
    // those that begin within each clip.
    void addInside(DXFCPXMulticamItem& multicam, xml_node element, DXFCPXAssetItem item)
    {
        item.multicamType = multicam.multicamType;
        item.multicamName = multicam.multicamName;
        item.multicamUID = multicam.multicamUUID;
        item.multicamStart = timeOf(element, "start");
        item.annotations = marksOf(element, m_refusals);
        // Must come before add, which makes the list longer: until then its size is the index of
        // this item.
        multicam.assetClipItems << m_result.fcpAssetClipItems.size();
        add(item);
    }

    // Files the clip under the current event, then tells the handler the new total. The clip stays
    // in the result even when the handler answers false to it.
    void add(const DXFCPXAssetItem& item)
    {
        currentEvent().assetClipItems << m_result.fcpAssetClipItems.size();
        m_result.fcpAssetClipItems << item;
        if (m_handler && !m_handler(item.path, m_result.fcpAssetClipItems.size()))
            m_stopped = true;
    }

    const DXFCPXAnalyzer::AnalyzingHandler m_handler;
    DXFCPXAnalyzer m_result;
    std::unordered_map<QString, DXFCPXAssetItem> m_resources;
    std::unordered_map<QString, MulticamMedia> m_multicams;
    std::set<std::pair<QString, QString>> m_syncClips; ///< By event and name.
    Refusals m_refusals;
    bool m_stopped = false;
};

} // namespace

Result<DXFCPXAnalyzer> DXFCPXAnalyzer::fcpAnalysisWithXML(const QByteArray& text, const AnalyzingHandler& handler)
{
    pugi::xml_document document;
    RETURN_IF_FAILED(xml::parse(document, text));
    return Analysis(handler).run(document.child("fcpxml"));
}

// Reads no further than the library, so a document without events or resources will do.
Result<QString> DXFCPXAnalyzer::analyzeLibraryIDWithFCPXML(const QByteArray& text)
{
    pugi::xml_document document;
    RETURN_IF_FAILED(xml::parse(document, text));
    const auto library = libraryOf(document.child("fcpxml"));
    RETURN_IF_FAILED(library);
    return library->libraryUUID;
}

// Does not look for a library, so the document's library need not be on this computer. Assets that
// share an ID all stay in the list, and the number of refused ones is not passed on.
Result<QList<DXFCPXAssetItem>> DXFCPXAnalyzer::fcpAssetItemsWithXML(const QByteArray& text,
                                                                    const AnalyzingHandler& handler)
{
    pugi::xml_document document;
    RETURN_IF_FAILED(xml::parse(document, text));
    const xml_node resources = document.child("fcpxml").child("resources");
    if (!resources.child("asset"))
        return refusal("fcp xml - /fcpxml/resources/asset not found");

    QList<DXFCPXAssetItem> items;
    Refusals refusals;
    for (const xml_node asset : resources.children("asset")) {
        const auto resource = resourceOf(asset, sourcesOf(document.child("fcpxml")), refusals);
        if (!resource)
            continue;
        items << *resource;
        if (handler && !handler(resource->path, items.size()))
            break;
    }
    return items;
}

// Each kind gets a search of its own through the whole document, so an asset-clip wins over a clip
// that stands before it. Resources are not consulted, so the item has no path and no asset ID.
Result<DXFCPXAssetItem> DXFCPXAnalyzer::firstClipWithXML(const QByteArray& text)
{
    pugi::xml_document document;
    if (!xml::parse(document, text))
        return refusal("Application information xml is not valid");
    Refusals refusals;
    for (const char* kind : {"asset-clip", "clip"}) {
        if (const xml_node clip = document.find_node([kind](xml_node node) { return isNamed(node, kind); })) {
            // There is no second try: an unreadable time in the first asset-clip ends in a refusal
            // even if a readable clip follows.
            if (!refusals.passes(clip))
                return refusal("asset-clip or clip has an unreadable time");
            return DXFCPXAssetItem{.name = attribute(clip, "name"),
                                   .start = timeOf(clip, "start"),
                                   .duration = timeOf(clip, "duration"),
                                   .annotations = marksOf(clip, refusals)};
        }
    }
    return refusal("asset-clip or clip count is nil");
}

} // namespace interchange

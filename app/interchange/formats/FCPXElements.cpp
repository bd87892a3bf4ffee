/*
 * Turns plain values into pugixml nodes, from the resources and the event down to marks and
 * metadata. Every `xmlNode` appends one element to the parent it is given, sets its attributes,
 * then hands the new node on to its children, so elements stand in the order of the calls.
 * Formats, assets and clips are tied together by ID texts alone, which whoever fills the values
 * has to keep equal. Writing changes no value, so the same one can be written more than once.
 */
#include "app/interchange/formats/FCPXElements.h"

#include "app/interchange/formats/Xml.h"

namespace interchange {
namespace {

using xml::setAttribute;
using xml::setAttributeIfAny;

const QString kDefaultVideoRole = QStringLiteral("video");
const QString kDefaultAudioRole = QStringLiteral("dialogue");

// A missing time becomes an empty text, which `setAttributeIfAny` leaves out but `setAttribute`
// still writes, as an empty value.
QString textOf(const OptionalTime& time)
{
    return time ? time->stringValue() : QString();
}

template <typename Elements>
void appendAll(pugi::xml_node parent, const Elements& elements)
{
    for (const auto& element : elements)
        element.xmlNode(parent);
}

void appendMediaRep(pugi::xml_node asset, const char* kind, const QString& url)
{
    const pugi::xml_node node = asset.append_child("media-rep");
    setAttribute(node, "kind", kind);
    setAttribute(node, "src", url);
}

void appendMetadata(pugi::xml_node clip, const std::vector<DXFCPXMetadata>& items)
{
    // Returning early keeps an empty list element out of clips without metadata.
    if (items.empty())
        return;
    pugi::xml_node list = clip.append_child("metadata");
    for (const DXFCPXMetadata& item : items) {
        const pugi::xml_node node = list.append_child("md");
        setAttribute(node, "key", item.key);
        setAttribute(node, "value", item.value);
    }
}

// Channels count from 0 in memory and from 1 in the document: {0, 1} gives "1, 2". An empty list
// gives an empty text, so `srcCh` is left out.
QString channelText(const QList<int>& channels)
{
    QStringList numbers;
    for (const int channel : channels)
        numbers << QString::number(channel + 1);
    return numbers.join(", ");
}

} // namespace

void DXFCPXFormat::xmlNode(pugi::xml_node parent) const
{
    const pugi::xml_node node = parent.append_child("format");
    setAttribute(node, "id", ID);
    setAttributeIfAny(node, "frameDuration", textOf(frameDuration));
    if (size) {
        setAttribute(node, "width", QString::number(size->width()));
        setAttribute(node, "height", QString::number(size->height()));
    }
}

void DXFCPXAsset::xmlNode(pugi::xml_node parent) const
{
    const pugi::xml_node node = parent.append_child("asset");
    setAttribute(node, "id", ID);
    setAttributeIfAny(node, "name", name);
    setAttributeIfAny(node, "uid", UID);
    // From "1.9" on, the file's URL moves from the `src` attribute into a nested element, beside
    // which a proxy can stand. With "1.5" or "1.6" a proxy URL is dropped without notice.
    if (version.startsWith(DXFCPXXML_STRING_XML_VERSION_19)) {
        appendMediaRep(node, "original-media", sourceURL);
        if (!proxyURL.isEmpty())
            appendMediaRep(node, "proxy-media", proxyURL);
    } else {
        setAttribute(node, "src", sourceURL);
    }
    setAttribute(node, "format", formatID);
    if (version == DXFCPXXML_STRING_XML_VERSION_15)
        setAttribute(node, "duration", textOf(duration));
}

void DXFCPXResources::xmlNode(pugi::xml_node parent) const
{
    const pugi::xml_node node = parent.append_child("resources");
    appendAll(node, formats);
    appendAll(node, assets);
}

void DXFCPXAudio::xmlNode(pugi::xml_node parent) const
{
    const pugi::xml_node node = parent.append_child("audio");
    // In FCPXML a missing lane means 0, inside the parent, so only other lanes need the attribute.
    if (lane != 0)
        setAttribute(node, "lane", QString::number(lane));
    setAttributeIfAny(node, "offset", textOf(offset));
    setAttribute(node, "ref", referenceID);
    setAttribute(node, "duration", {});
    setAttributeIfAny(node, "start", textOf(start));
    setAttribute(node, "role", role.isEmpty() ? kDefaultAudioRole : role);
    setAttributeIfAny(node, "srcCh", channelText(sourceChannels));
    // Left out for 0 and 1, since the format takes the first source when the attribute is missing.
    if (sourceID >= 2)
        setAttribute(node, "srcID", QString::number(sourceID));
    // Recursive: each further channel becomes an `audio` element inside this one, to any depth.
    appendAll(node, children);
}

void DXFCPXVideo::xmlNode(pugi::xml_node parent) const
{
    const pugi::xml_node node = parent.append_child("video");
    // The picture lies in its clip at the same time at which its source starts, so a moment has
    // the same time in the clip as in the media.
    setAttributeIfAny(node, "offset", textOf(start));
    setAttribute(node, "ref", referenceID);
    setAttribute(node, "duration", textOf(duration));
    setAttributeIfAny(node, "start", textOf(start));
    setAttribute(node, "role", role.isEmpty() ? kDefaultVideoRole : role);
    appendAll(node, children);
}

void DXFCPXMark::xmlNode(pugi::xml_node parent) const
{
    // Favorites and rejects share the `rating` element and differ in its `value`, so their text
    // moves to `name`. A reject with the text "blurred" gets the value "reject" and the name
    // "blurred", while a marker or keyword has its text as the value.
    const bool isRating = kind == Kind::Rating || kind == Kind::Reject;
    const pugi::xml_node node = parent.append_child(isRating ? "rating" : kind == Kind::Marker ? "marker" : "keyword");
    setAttributeIfAny(node, "start", textOf(start));
    setAttribute(node, "duration", duration.stringValue());
    const QString ratingValue = kind == Kind::Reject ? QStringLiteral("reject") : QStringLiteral("favorite");
    setAttribute(node, "value", isRating ? ratingValue : text);
    if (isRating)
        setAttribute(node, "name", text);
    setAttributeIfAny(node, "note", note);
}

void DXFCPXClip::xmlNode(pugi::xml_node parent) const
{
    const pugi::xml_node node = parent.append_child(form == Form::Clip ? "clip" : "asset-clip");
    setAttributeIfAny(node, "name", name);
    // The older form holds its reference in the nested `video` or `audio`, so the clip itself
    // states only how long it is. The later form points at the asset directly.
    if (form == Form::Clip)
        setAttribute(node, "duration", textOf(duration));
    else
        setAttribute(node, "ref", refID);
    setAttributeIfAny(node, "start", textOf(start));
    setAttribute(node, "format", formatID);
    if (isDropFrame)
        setAttribute(node, "tcFormat", "DF");
    // In the older form the roles stand on the nested `video` and `audio`, so those set on the
    // clip are not written there.
    if (form == Form::AssetClip) {
        setAttributeIfAny(node, "videoRole", videoRole);
        setAttributeIfAny(node, "audioRole", audioRole);
    }

    // The DTD of FCPXML fixes the order of a clip's children: note, media, marks, then metadata. A
    // document in another order fails validation.
    if (!note.isEmpty())
        xml::appendText(node, "note", note);
    if (video)
        video->xmlNode(node);
    if (audio)
        audio->xmlNode(node);
    appendAll(node, marks);
    appendMetadata(node, metadata);
}

// Keeps the order of first appearance and compares with case: "Sky", "", "Sky", "sky" leaves "Sky"
// and "sky". Calling it once for each clip therefore gives one collection for each keyword of the
// event.
void DXFCPXEventNode::addKeywordCollection(const QStringList& keywords)
{
    for (const QString& keyword : keywords) {
        if (!keyword.isEmpty() && !keywordCollection.contains(keyword))
            keywordCollection << keyword;
    }
}

void DXFCPXEventNode::xmlNode(pugi::xml_node parent) const
{
    const pugi::xml_node node = parent.append_child("event");
    setAttribute(node, "name", name);
    setAttribute(node, "uid", UID);
    appendContents(node);
}

void DXFCPXEventNode::appendContents(pugi::xml_node parent) const
{
    appendAll(parent, children);
    for (const QString& keyword : keywordCollection)
        setAttribute(parent.append_child("keyword-collection"), "name", keyword);
}

} // namespace interchange

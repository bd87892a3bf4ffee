/*
 * Builds xmeml documents for Final Cut Pro 7 and Premiere, one medium at a time. Each
 * `addMediaWithURL` reads the media information into `MediaFacts`, refuses what no clip can be
 * made of before it appends anything, then adds the clip, its file and its annotations below the
 * single root that the constructor makes. Identifiers come from one counter for the whole
 * document, so they depend on the order in which elements are created. Annotation times go out as
 * frames: a video's own, or 30 to the second for sounds.
 */
#include "app/interchange/formats/Xmeml.h"

#include "app/interchange/formats/Xml.h"
#include "catalog-client/core/DXAnnotation.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/timecode/DXTimecode.h"

using namespace client;

namespace interchange {
namespace {

using xml::appendNumber;
using xml::appendText;

constexpr int kDefaultTimeBase = 30; // Also that of sounds and stills.
constexpr int kDefaultSampleRate = 44100;
constexpr qint64 kNoEnd = -1;

/// Where an annotation lies, in the frames that the document counts.
struct FrameRange {
    qint64 start = 0;
    qint64 length = 0;

    FrameRange(const DXAnnotation& annotation, const MediaFacts& facts)
        : start(frames(annotation.startFrame, facts)), length(frames(annotation.duration, facts))
    {}

    // The last frame inside the range, not the one after it: start 10 and length 5 give 14.
    qint64 last() const { return start + length - 1; }

    // A video's annotations already count frames. Those of a sound count samples, which the first
    // track's sample rate turns into time: 88200 samples at 44100 are two seconds, or frame 60 at
    // the time base of 30.
    static qint64 frames(qint64 count, const MediaFacts& facts)
    {
        if (facts.video)
            return count;
        const int sampleRate = facts.audio.value(0).sampleRate.value_or(kDefaultSampleRate);
        return DXTimecode::fromTimeValue(kDefaultTimeBase, sampleRate, count).frameNumber();
    }
};

// Splits annotations into those with a length and those at a point. It decides whether a marker
// gets an end and, for Premiere, whether a sub-clip is made.
bool isRange(const DXAnnotation& annotation)
{
    return annotation.markerType == MarkerType::KeywordRange || annotation.markerType == MarkerType::Favorite;
}

/// Those with something to say. A still has no time to put them in.
AnnotationList usableAnnotations(const Medium& medium, const MediaFacts& facts)
{
    AnnotationList usable = facts.video || !facts.audio.isEmpty() ? medium.annotations : AnnotationList();
    usable.removeIf([](const AnnotationPtr& annotation) {
        return annotation->comment.isEmpty() || (!isRange(*annotation) && annotation->markerType != MarkerType::Marker);
    });
    return usable;
}

/// Whether a clip can be made. `writer` leads the log line.
bool isWritable(const Medium& medium, const MediaFacts& facts, const char* writer)
{
    if (facts.video && !facts.video->frameRate) {
        logLine("%@ addVideoWithURL frameRate nil", writer);
        return false;
    }
    return !facts.isEmpty() && !medium.path.isEmpty();
}

// `otherwise` serves rates that are not standard. At 48 the Final Cut form passes 30 and gets 30,
// while a Premiere timecode passes the whole part of the rate and gets 48.
int timeBaseFromFramerate(double rate, int otherwise)
{
    const auto standard = StandardRate::of(rate);
    return standard ? standard->timeBase : otherwise;
}

pugi::xml_node appendRate(pugi::xml_node parent, int timeBase)
{
    const pugi::xml_node rate = parent.append_child("rate");
    appendNumber(rate, "timebase", timeBase);
    return rate;
}

void setColorElement(pugi::xml_node element, ColorLabel color)
{
    struct Rgb {
        int red = 255, green = 0, blue = 0;
    };
    static const QMap<ColorLabel, Rgb> kColors{{ColorLabel::Orange, {255, 127, 0}}, {ColorLabel::Yellow, {255, 255, 0}},
                                               {ColorLabel::Green, {48, 191, 72}},  {ColorLabel::Blue, {0, 128, 255}},
                                               {ColorLabel::Purple, {127, 0, 255}}, {ColorLabel::Gray, {255, 0, 127}}};
    // A label that the table lacks gives a default `Rgb`, which is pure red, so the zeros and 255
    // in the struct are the fallback colour.
    const Rgb rgb = kColors.value(color);
    appendNumber(element, "red", rgb.red);
    appendNumber(element, "green", rgb.green);
    appendNumber(element, "blue", rgb.blue);
    appendNumber(element, "alpha", 0);
}

void appendMarker(pugi::xml_node clip, const DXAnnotation& annotation, const MediaFacts& facts, const QString& name,
                  const QString& comment)
{
    const FrameRange range(annotation, facts);
    pugi::xml_node marker = clip.append_child("marker");
    appendText(marker, "name", name);
    appendText(marker, "comment", comment);
    setColorElement(marker.append_child("color"), annotation.colorType);
    appendNumber(marker, "in", range.start);
    // A point in time has no end, which the document shows as -1. A range ends on its last frame.
    appendNumber(marker, "out", isRange(annotation) ? range.last() : kNoEnd);
}

void appendTimecode(pugi::xml_node file, const MediaFacts::Video& video)
{
    const int wholeRate = static_cast<int>(*video.frameRate);
    const pugi::xml_node timecode = file.append_child("timecode");
    const pugi::xml_node rate = appendRate(timecode, timeBaseFromFramerate(*video.frameRate, wholeRate));
    if (wholeRate != 25 && wholeRate != 50)
        appendText(rate, "ntsc", "TRUE");
    // Compares an optional: a drop flag that is unknown is not equal to false, so nothing is
    // claimed about the display format then.
    if (video.isDrop == false)
        appendText(timecode, "displayformat", "NDF");
}

/// A lone track is split into its channels; several stay as they are.
void appendChannelLayout(pugi::xml_node clip, pugi::xml_node media, const QList<MediaFacts::AudioTrack>& tracks)
{
    bool isExploded = false;
    for (const MediaFacts::AudioTrack& track : tracks) {
        // A track with an unknown channel count gets no element, but still counts when deciding
        // whether a track is alone.
        if (!track.channels)
            continue;
        isExploded |= *track.channels > 1;
        // The parentheses matter: `QList<int>(6, 1)` is six ones, so a lone track of six channels
        // gives six mono entries. The braces make a list of one count, so two stereo tracks give
        // two entries of 2.
        for (const int count : tracks.size() == 1 ? QList<int>(*track.channels, 1) : QList<int>{*track.channels})
            appendNumber(media.append_child("audio"), "channelcount", count);
    }
    if (isExploded)
        xml::setAttribute(clip, "explodedTracks", "true");
}

// A video with sound tracks is no sound here. Only media without a picture go into an audio track;
// stills share the video one.
bool isSound(const MediaFacts& facts)
{
    return !facts.video && !facts.audio.isEmpty();
}

} // namespace

XmemlDocument::XmemlDocument()
{
    // `root()` takes the document's first child, so this element must be made before any clip and
    // nothing may be put in front of it.
    xml::setAttribute(m_xmlDoc.append_child("xmeml"), "version", "5");
}

QByteArray XmemlDocument::data() const
{
    return xml::serialize(m_xmlDoc);
}

pugi::xml_node XmemlDocument::appendNamed(pugi::xml_node parent, const char* element, const Medium& medium,
                                          const QString& name)
{
    const pugi::xml_node node = parent.append_child(element);
    // Clip, item and file each draw an identifier of their own. The first medium of a Premiere
    // document, with the file Take.mov, gets "Take" for its clip, "Take 2" for the item and "Take
    // 3" for the file.
    xml::setAttribute(node, "id", createIDWithName(paths::stem(medium.path)));
    appendText(node, "name", name);
    return node;
}

pugi::xml_node XmemlDocument::appendClip(const Medium& medium, const QString& name)
{
    return appendNamed(root(), "clip", medium, name);
}

pugi::xml_node XmemlDocument::appendFile(pugi::xml_node parent, const Medium& medium)
{
    const pugi::xml_node file = appendNamed(parent, "file", medium, paths::fileName(medium.path));
    appendText(file, "pathurl", xml::urlOfPath(medium.path));
    return file;
}

// The counter runs over all names, and only the very first identifier goes without a number. If
// that was "Clip 2", a following "Clip" would be "Clip 2" again, so the loop moves on to "Clip 3".
QString XmemlDocument::createIDWithName(const QString& name)
{
    QString id;
    do { // A file's own name may end in the number that comes next.
        ++m_idCount;
        id = m_idCount == 1 ? name : name + ' ' + QString::number(m_idCount);
    } while (m_usedIDs.contains(id));
    m_usedIDs.insert(id);
    return id;
}

bool DXFCP7XML::addMediaWithURL(const Medium& medium)
{
    MediaFacts facts = MediaFacts::from(medium.mediaInfo);
    const QString extension = paths::extension(medium.path).toLower();
    // A JPEG is taken as a still even where its media information describes a video, so it needs
    // no frame rate and loses its annotations. Media information without any facts stays empty,
    // and is refused below.
    if (!facts.isEmpty() && (extension == u"jpg" || extension == u"jpeg"))
        facts = {.image = MediaFacts::Image{}};
    if (!isWritable(medium, facts, "DXFCP7XML"))
        return false;

    const pugi::xml_node clip = appendClip(medium, medium.name);
    appendNumber(clip, "duration", 0);
    appendRate(clip, facts.video ? timeBaseFromFramerate(*facts.video->frameRate, kDefaultTimeBase) : kDefaultTimeBase);
    appendFile(clip, medium);
    for (const AnnotationPtr& annotation : usableAnnotations(medium, facts)) {
        const QString& text = annotation->comment;
        // A range keeps its whole text as the name, which leaves its comment empty. A marker is
        // named after the first line only.
        const QString name = isRange(*annotation) ? text : text.section('\n', 0, 0);
        appendMarker(clip, *annotation, facts, name, text.mid(name.size()));
    }
    return true;
}

bool DXPremiereXML::addMediaWithURL(const Medium& medium)
{
    const MediaFacts facts = MediaFacts::from(medium.mediaInfo);
    if (!isWritable(medium, facts, "DXPremiereXML"))
        return false;

    const pugi::xml_node clip = appendClip(medium, medium.name);
    // The item has to exist before the file can be described inside it, and the clip is passed as
    // well because the channel layout sets an attribute on it.
    describeFile(clip, appendClipItem(clip, medium, facts), medium, facts);
    for (const AnnotationPtr& annotation : usableAnnotations(medium, facts)) {
        if (isRange(*annotation))
            root().insert_move_before(makeSubClip(medium, facts, *annotation), clip);
        else
            appendMarker(clip, *annotation, facts, annotation->comment, annotation->note);
    }
    return true;
}

pugi::xml_node DXPremiereXML::appendClipItem(pugi::xml_node clip, const Medium& medium, const MediaFacts& facts)
{
    // Only a sound states its rate on the clip. For the other media the rate stands in the file's
    // description alone.
    if (isSound(facts))
        appendRate(clip, kDefaultTimeBase);
    const pugi::xml_node track =
        clip.append_child("media").append_child(isSound(facts) ? "audio" : "video").append_child("track");
    return appendNamed(track, "clipitem", medium, paths::stem(medium.path));
}

void DXPremiereXML::describeFile(pugi::xml_node clip, pugi::xml_node item, const Medium& medium,
                                 const MediaFacts& facts)
{
    pugi::xml_node file = appendFile(item, medium);
    if (facts.video)
        appendTimecode(file, *facts.video);
    else
        appendRate(file, kDefaultTimeBase);
    pugi::xml_node media = file.append_child("media");
    // The empty element says that the file has a picture, for videos and stills alike.
    if (!isSound(facts))
        media.append_child("video");
    appendChannelLayout(clip, media, facts.audio);
}

// The sub-clip repeats the item and the file with fresh identifiers and is named after the
// annotation, while its item keeps the file's name. A range from 10 with length 5 gives the
// offsets 10 and 14 and a duration of 5.
pugi::xml_node DXPremiereXML::makeSubClip(const Medium& medium, const MediaFacts& facts, const DXAnnotation& annotation)
{
    const FrameRange range(annotation, facts);
    pugi::xml_node clip = appendClip(medium, annotation.comment);
    const pugi::xml_node item = appendClipItem(clip, medium, facts);
    appendNumber(item, "pproSoftStartOffset", range.start);
    appendNumber(item, "pproSoftEndOffset", range.last());
    appendNumber(item, "duration", range.length);
    describeFile(clip, item, medium, facts);
    if (!annotation.note.isEmpty())
        appendText(clip.append_child("logginginfo"), "lognote", annotation.note);
    return clip;
}

} // namespace interchange

/*
 * Turns catalog media into an FCPXML document. Each medium handed to addMediaWithURL becomes a
 * format and an asset in m_resources and a clip in m_event, tied together by the IDs that createID
 * draws from one counter. The clip then takes the medium's tags, annotations and editor fields as
 * marks and metadata, placed in time by the medium's own frame or sample. data() and
 * xmlStringForClips() only write out what has been gathered so far, so media have to be added
 * before either is called.
 */
#include "app/interchange/formats/DXFCPXXML.h"

#include "app/interchange/formats/MediaFacts.h"
#include "app/interchange/formats/Xml.h"
#include "catalog-client/core/DXAnnotation.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Values.h"

#include <cmath>
#include <numeric>

using client::MarkerType;

namespace interchange {
namespace {

using Kind = DXFCPXMark::Kind;

// The editor gives every still this place and length.
constexpr DXFCPXTime kStillStart{3600, 1};
constexpr DXFCPXTime kStillDuration{10, 1};

// Spelled as the catalog keeps them; addEditorMetadata writes each underscore as a dot, so the
// second goes out as "com.apple.proapps.studio.reel".
constexpr std::array kEditorMetadataKeys{"com_apple_proapps_studio_scene", "com_apple_proapps_studio_reel",
                                         "com_apple_proapps_studio_shot", "com_apple_proapps_studio_angle",
                                         "com_apple_proapps_mio_cameraName"};

// Counts in 1/720000 s and cuts off what is smaller: 1000.5 ms becomes 720360/720000 s.
DXFCPXTime timeOfMilliseconds(double milliseconds)
{
    constexpr qint64 kUnitsPerMillisecond = 720;
    return {static_cast<qint64>(milliseconds * kUnitsPerMillisecond), kUnitsPerMillisecond * 1000};
}

/// A video's frame and its first instant.
struct VideoTiming {
    // Stays 0/0 for a video without a rate; tagsWithoutRanges then has no frame to measure with
    // and keeps all the tags.
    DXFCPXTime frameDuration{0, 0};
    OptionalTime start;

    explicit VideoTiming(const MediaFacts::Video& video)
    {
        constexpr qint64 kOddRateScale = 30000;
        const double rate = static_cast<float>(video.frameRate.value_or(0));
        double countingRate = rate; // Frames in a second of the start's milliseconds.
        if (const auto standard = StandardRate::of(rate)) {
            // With a time base of 30, a fractional rate gives 1001/30000 s and a whole one
            // 1000/30000 s.
            frameDuration = {standard->isFractional ? 1001 : 1000, standard->timeBase * 1000LL};
            countingRate = standard->timeBase;
            // Drop-frame time code skips numbers to keep up with the clock, so its hour holds
            // fewer frames: 30 becomes 29.97, and a start of 3600000 ms is frame 107892 instead of
            // 108000.
            if (standard->isFractional && video.isDrop.value_or(false))
                countingRate = std::round(countingRate * 100 / 1.001) / 100;
        } else if (rate > 0) {
            // Rounded to whole units of 1/30000 s: 7 frames a second give 4286/30000 s.
            frameDuration = {std::llround(kOddRateScale / rate), kOddRateScale};
        }

        // The milliseconds win over the frame number. Either way the start is a whole number of
        // frames and shares the frame's scale; with neither it stays empty.
        if (video.startMilliseconds)
            start = frameDuration * std::llround(*video.startMilliseconds * countingRate / 1000);
        else if (video.startFrame)
            start = frameDuration * *video.startFrame;
    }
};

QList<int> firstChannels(int count)
{
    // A negative count is taken as 0 and gives an empty list; 2 gives 0 and 1.
    QList<int> channels(std::max(count, 0));
    std::iota(channels.begin(), channels.end(), 0);
    return channels;
}

void addKeywordRanges(const QStringList& tags, DXFCPXClip& clip, const OptionalTime& start, const DXFCPXTime& duration)
{
    for (const QString& tag : tags)
        clip.marks.push_back({Kind::Keyword, start, duration, tag});
}

/// Each tag covers the whole medium, if its length is known.
void addKeywordRanges(const QStringList& tags, DXFCPXClip& clip, const OptionalTime& start, const MediaFacts& facts)
{
    if (facts.durationMilliseconds)
        addKeywordRanges(tags, clip, start, timeOfMilliseconds(*facts.durationMilliseconds));
}

/// The tags that no keyword range among the annotations gives over the whole medium already. A range that came from
/// the editor is kept as a tag too, and the editor would list such a keyword twice. Within a frame is whole enough,
/// as the medium's length is that of its longest track.
QStringList tagsWithoutRanges(const Medium& medium, const MediaFacts& facts, const DXFCPXTime& frame)
{
    if (!facts.durationMilliseconds || frame.timeValue < 1 || frame.timeScale < 1)
        return medium.keywords;
    // In seconds, less one frame but at least a millisecond, since a single audio sample would be
    // too strict a margin. For 10000 ms at 25 frames a second the limit is about 9.96 s: a range
    // of 250 frames covers the medium, one of 248 (9.92 s) does not.
    const double wholeLength = *facts.durationMilliseconds / 1000 - std::max(frame.seconds(), 0.001);
    QStringList ranged;
    for (const client::AnnotationPtr& annotation : medium.annotations) {
        // Annotations count their frames from the start of the medium, so a range over the whole
        // of it begins at 0, whatever the time code says.
        if (annotation->markerType != MarkerType::KeywordRange || annotation->startFrame != 0 ||
            (frame * annotation->duration).seconds() < wholeLength)
            continue;
        // One range can carry several keywords: "a, b" covers both "a" and "b".
        for (const QString& keyword : annotation->comment.split(','))
            ranged << keyword.trimmed();
    }
    QStringList tags = medium.keywords;
    // Compared without surrounding spaces, but a tag that stays keeps its spelling. Blank tags
    // stay too, even if a stray comma in a range has put an empty keyword in the list.
    tags.removeIf([&](const QString& tag) { return !tag.trimmed().isEmpty() && ranged.contains(tag.trimmed()); });
    return tags;
}

/// The roles, note and studio fields that the catalog keeps for the editor.
void addEditorMetadata(const QVariantMap& fcpx, DXFCPXClip& clip)
{
    clip.videoRole = values::atPath(fcpx, u"com_apple_role.videorole").toString();
    clip.audioRole = values::atPath(fcpx, u"com_apple_role.audiorole").toString();
    clip.note = fcpx["com_apple_note"].toString();
    // A copy of each key, because replace() below changes it in place after the lookup has used
    // the catalog's spelling.
    for (QString key : kEditorMetadataKeys) {
        if (const QVariant value = fcpx[key]; !values::isNull(value))
            clip.metadata.push_back({key.replace('_', '.'), value.toString()});
    }
}

// The resources go in before anything the caller appends to the returned root, as FCPXML wants
// them ahead of the library or the clips that refer to them.
pugi::xml_node appendRoot(pugi::xml_document& document, const QString& version, const DXFCPXResources& resources)
{
    const pugi::xml_node root = document.append_child("fcpxml");
    xml::setAttribute(root, "version", version);
    resources.xmlNode(root);
    return root;
}

} // namespace

DXFCPXXML::DXFCPXXML(const QString& eventName, QString version)
    : m_version(std::move(version)), m_event{.name = eventName, .UID = newUUID()}
{}

// True only when a clip was added. Media without facts or without a path get none, nor does sound
// alone with more than one track, as addAudioWithURL handles just the first.
bool DXFCPXXML::addMediaWithURL(const Medium& medium)
{
    const MediaFacts facts = MediaFacts::from(medium.mediaInfo);
    if (facts.isEmpty())
        return false;
    // Runs ahead of the next check, so the event lists the tags even of a medium that gets no
    // clip.
    m_event.addKeywordCollection(medium.keywords);
    if (medium.path.isEmpty() || (!facts.video && facts.audio.size() > 1))
        return false;

    if (facts.video)
        m_event.children.push_back(addVideoWithURL(medium, facts));
    else if (!facts.audio.isEmpty())
        m_event.children.push_back(addAudioWithURL(medium, facts));
    else
        m_event.children.push_back(addImageWithURL(medium, facts));
    return true;
}

DXFCPXClip DXFCPXXML::addVideoWithURL(const Medium& medium, const MediaFacts& facts)
{
    const VideoTiming timing(*facts.video);
    DXFCPXClip clip = addResources(
        medium, {.frameDuration = timing.frameDuration, .size = usesOldClips() ? std::nullopt : facts.video->size},
        {.proxyURL = medium.proxyPath.isEmpty() ? QString() : xml::urlOfPath(medium.proxyPath)});
    // The old form spells out its content: a video element with one audio element for each track
    // beneath it. An asset clip leaves that to the asset it refers to.
    if (usesOldClips()) {
        clip.start = timing.start;
        clip.isDropFrame = facts.video->isDrop.value_or(false);
        clip.video = DXFCPXVideo{.referenceID = clip.refID, .start = timing.start, .role = clip.videoRole};
        // Tracks are numbered from 1, while the list counts from 0: the second track is
        // facts.audio[1], with source ID 2 and lane -2.
        for (int track = 1; track <= facts.audio.size(); ++track) {
            clip.video->children.push_back(
                {.lane = -track,
                 .offset = timing.start,
                 .referenceID = clip.refID,
                 .start = timing.start,
                 .role = clip.audioRole,
                 .sourceID = track,
                 .sourceChannels = firstChannels(facts.audio[track - 1].channels.value_or(0))});
        }
    }
    addKeywordRanges(tagsWithoutRanges(medium, facts, timing.frameDuration), clip, timing.start, facts);
    addAnnotations(medium.annotations, clip, timing.start, timing.frameDuration);
    return clip;
}

DXFCPXClip DXFCPXXML::addAudioWithURL(const Medium& medium, const MediaFacts& facts)
{
    const MediaFacts::AudioTrack& track = facts.audio.first();
    DXFCPXClip clip = addResources(medium, {});
    if (track.startMilliseconds)
        clip.start = timeOfMilliseconds(*track.startMilliseconds);
    if (usesOldClips()) {
        // Channel 0 is the outer audio element and the others hang below it, so stereo gives
        // channel 1 in lane -1.
        clip.audio = DXFCPXAudio{.referenceID = clip.refID, .role = clip.audioRole, .sourceChannels = {0}};
        for (int channel = 1; channel < track.channels.value_or(0); ++channel) {
            clip.audio->children.push_back({.lane = -channel,
                                            .referenceID = clip.refID,
                                            .start = clip.start,
                                            .role = clip.audioRole,
                                            .sourceChannels = {channel}});
        }
    }
    // A sample does here what a frame does for video: annotation positions count samples, so 48000
    // is one second at 48 kHz. Without a rate the scale is 0, which tagsWithoutRanges turns away
    // and the test below keeps from addAnnotations.
    const DXFCPXTime sample{1, track.sampleRate.value_or(0)};
    addKeywordRanges(tagsWithoutRanges(medium, facts, sample), clip, clip.start, facts);
    if (track.sampleRate)
        addAnnotations(medium.annotations, clip, clip.start, sample);
    return clip;
}

// Needs facts.image to be set, which it doesn't test.
DXFCPXClip DXFCPXXML::addImageWithURL(const Medium& medium, const MediaFacts& facts)
{
    const DXFCPXTime pages{facts.image->pageCount, 1}; // A page lasts a second; a picture has no length of its own.
    DXFCPXClip clip = addResources(medium, {}, {.duration = pages});
    if (usesOldClips()) {
        // Five pages make a clip of 5 s. A picture with a page count of 0 gets the still's 10 s,
        // while its asset and video element keep the 0.
        clip.duration = pages.timeValue > 0 ? pages : kStillDuration;
        clip.video = DXFCPXVideo{.referenceID = clip.refID, .duration = pages, .role = clip.videoRole};
    }
    addKeywordRanges(medium.keywords, clip, kStillStart, kStillDuration);
    return clip;
}

// Completes the format and asset that the caller has partly filled in, stores copies of both, and
// returns a clip that refers to them. Later changes belong on the clip, as the stored copies no
// longer follow.
DXFCPXClip DXFCPXXML::addResources(const Medium& medium, DXFCPXFormat format, DXFCPXAsset asset)
{
    format.ID = createID();
    asset.ID = createID();
    asset.formatID = format.ID;
    asset.sourceURL = xml::urlOfPath(medium.path);
    asset.name = medium.name.isEmpty() ? paths::stem(asset.sourceURL) : medium.name;
    asset.UID = medium.assetUID;
    asset.version = m_version;
    m_resources.formats.push_back(format);
    m_resources.assets.push_back(asset);

    DXFCPXClip clip{.form = usesOldClips() ? DXFCPXClip::Form::Clip : DXFCPXClip::Form::AssetClip,
                    .name = asset.name,
                    .refID = asset.ID,
                    .formatID = format.ID};
    // Has to happen before the clip is returned, because the callers copy its roles into the video
    // and audio elements.
    addEditorMetadata(medium.metaData["fcpx"].toMap(), clip);
    return clip;
}

namespace {

/// The time of `count` frames after `origin`, when it can be written so that a reader takes it back: from zero up,
/// and within what a time holds.
std::optional<DXFCPXTime> markTime(qint64 origin, const DXFCPXTime& frameDuration, qint64 count)
{
    qint64 value = 0;
    // `origin` must already be in units of the frame's scale. With frames of 1000/25000 s, an
    // origin of 90000000 and a count of 50 give 90050000/25000, or 3602 s. A product or sum beyond
    // 64 bits gives nothing.
    if (count < 0 || __builtin_mul_overflow(frameDuration.timeValue, count, &value) ||
        __builtin_add_overflow(origin, value, &value) || value < 0)
        return std::nullopt;
    const DXFCPXTime time{value, frameDuration.timeScale};
    // Uses the reader's own rules as the test, so a scale beyond 32 bits or a time of 2^32 s or
    // more is turned down here.
    if (!DXFCPXTime::parse(time.stringValue()))
        return std::nullopt;
    return time;
}

} // namespace

void DXFCPXXML::addAnnotations(const client::AnnotationList& annotations, DXFCPXClip& clip,
                               const OptionalTime& startTime, const DXFCPXTime& frameDuration)
{
    const qint64 scale = frameDuration.timeScale;
    // Brings the start to the frame's scale, so that markTime can add to it. An audio start of
    // 720000/720000 s becomes 48000 at 48 kHz; what is less than a unit is cut off. Without a
    // start, marks count from 0.
    const qint64 offset =
        startTime && startTime->timeScale > 0 ? startTime->timeValue * scale / startTime->timeScale : 0;
    for (const client::AnnotationPtr& annotation : annotations) {
        if (annotation->comment.isEmpty())
            continue;
        // A marker is written one frame long, whatever its record says.
        const auto begins = markTime(offset, frameDuration, annotation->startFrame);
        // A length has no origin, hence the 0. The recorded duration of a marker isn't looked at,
        // so a bad one can't get the marker left out.
        const auto lasts = annotation->markerType == MarkerType::Marker
                               ? std::optional(frameDuration)
                               : markTime(0, frameDuration, annotation->duration);
        if (!begins || !lasts) {
            logLine("fcp xml - annotation %@ at frame %@ for %@ frames left out", annotation->id,
                    QString::number(annotation->startFrame), QString::number(annotation->duration));
            ++m_leftOutAnnotations;
            continue;
        }
        const DXFCPXTime& start = *begins;
        const DXFCPXTime& length = *lasts;
        switch (annotation->markerType) {
        case MarkerType::Marker:
            clip.marks.push_back({Kind::Marker, start, frameDuration, annotation->comment, annotation->note});
            break;
        case MarkerType::KeywordRange: {
            // Trimmed, or "a, b" from the editor would come back to it as "a,  b" with a keyword " b".
            QStringList keywords = annotation->comment.split(',');
            for (QString& keyword : keywords)
                keyword = keyword.trimmed();
            // Keywords of ranges join the medium's tags in the event's collection.
            m_event.addKeywordCollection(keywords);
            clip.marks.push_back({Kind::Keyword, start, length, keywords.join(", "), annotation->note});
            break;
        }
        case MarkerType::Favorite:
            // Favorites and rejects share one type in the catalog, and only isReject tells them
            // apart.
            clip.marks.push_back({annotation->isReject ? Kind::Reject : Kind::Rating, start, length,
                                  annotation->comment, annotation->note});
            break;
        }
    }
}

QString DXFCPXXML::createID()
{
    // Formats and assets share the counter, so no two IDs are the same. The letter is there
    // because an XML ID can't begin with a digit.
    return 'r' + QString::number(m_indexOfID++);
}

QByteArray DXFCPXXML::data() const
{
    pugi::xml_document document;
    m_event.xmlNode(appendRoot(document, m_version, m_resources).append_child("library"));
    return xml::serialize(document);
}

// Puts the event's contents straight under the root, with no library around them and no XML
// declaration. The root takes this fixed version instead of m_version, while the clips keep the
// form they got when they were added.
QByteArray DXFCPXXML::xmlStringForClips() const
{
    pugi::xml_document document;
    m_event.appendContents(appendRoot(document, DXFCPXXML_STRING_XML_VERSION_16, m_resources));
    return xml::serialize(document, xml::Declaration::Without);
}

} // namespace interchange

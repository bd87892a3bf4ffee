/*
 * Builds media, hands them to the writers for FCPXML and for the two xmeml dialects, and checks
 * the resulting text with XPath expressions. One test uses generated movie, sound and still files
 * and validates the output against the DTDs; the others describe media by hand, so no file is
 * needed at their paths. Annotation positions are plain counts, which a writer reads as frames or
 * as samples depending on the medium. One test goes full circle, from the editor's text through
 * the reader and ClipAnnotations back to the writer.
 */
#include "app/interchange/formats/ClipAnnotations.h"
#include "app/interchange/formats/DXFCPXXML.h"
#include "app/interchange/formats/Xmeml.h"
#include "app/interchange/formats/Xml.h"
#include "catalog-client/core/DXAnnotation.h"
#include "catalog-client/core/DXAsset.h"
#include "metadata-kit/DXMediaInfo.h"
#include "platform/Files.h"
#include "tests/media/TestMedia.h"
#include "tests/support/TestSupport.h"

using namespace client;
using namespace interchange;

namespace {

/// What an XPath expression comes to in a document.
QString query(const QByteArray& text, const char* expression)
{
    // An expression that selects nodes comes to the text of the first one, and to an empty text
    // when there is none, so an expected "" also means that the element or attribute is absent.
    pugi::xml_document document;
    EXPECT_OK(xml::parse(document, text));
    return QString::fromStdString(pugi::xpath_query(expression).evaluate_string(document));
}

void expectAll(const QByteArray& text, std::initializer_list<std::pair<const char*, QString>> expectations)
{
    for (const auto& [expression, expected] : expectations)
        EXPECT_EQ(query(text, expression), expected) << expression;
}

// Start and duration have no unit of their own: the same 10 is frame 10 of a movie and sample 10
// of a sound.
AnnotationPtr annotation(MarkerType type, qint64 start, qint64 duration, const QString& comment,
                         const QString& note = {})
{
    return DXAnnotation::annotationWithAssetID("id", start, duration, {}, {}, {}, comment, ColorLabel::Green, type,
                                               note);
}

Medium mediumAt(const QString& path, const AnnotationList& annotations = {})
{
    // The awkward values are deliberate: the name needs escaping in an attribute, and the note
    // ends in a control character that XML can't hold, so "Keep" is what must come out.
    // Underscores in the keys become dots, as in com.apple.proapps.studio.reel.
    const QVariantMap roles{{"videorole", "titles"}, {"audiorole", "music.score"}};
    const QVariantMap fcpx{
        {"com_apple_role", roles}, {"com_apple_note", "Keep\x01"}, {"com_apple_proapps_studio_reel", "A001"}};
    // The media info is read from the file, so unlike described() this needs a path that exists.
    return {.path = path,
            .assetUID = "UID",
            .name = "R&D <\"海\">",
            .mediaInfo = DXMediaInfo::mediaInfoForFCPXWithPath(path).value(),
            .metaData = {{"fcpx", fcpx}},
            .keywords = {"beach", "día"},
            .annotations = annotations};
}

Medium described(const QString& path, const QVariantMap& mediaInfo, const AnnotationList& annotations = {})
{
    return {.path = path, .name = "Name", .mediaInfo = mediaInfo, .annotations = annotations};
}

QVariantMap video(double rate, QVariantMap more = {})
{
    more["video_frame_rate"] = rate;
    return {{"video", more}};
}

QVariantMap sound(const QList<int>& channelsOfTracks)
{
    // One map for each track, so {1, 1} is two mono tracks while {2} is one stereo track.
    QVariantList tracks;
    for (const int channels : channelsOfTracks)
        tracks << QVariantMap{{"audio_channels", channels}, {"audio_sample_rate", 48000}};
    return {{"audio", tracks}};
}

// A writer that takes arguments is passed in; one that needs none is named as the template
// argument and built by default.
template <typename Document>
QByteArray written(const QList<Medium>& media, Document&& document = {})
{
    // All media go in before data() is asked for the text.
    for (const Medium& medium : media)
        EXPECT_TRUE(document.addMediaWithURL(medium));
    return document.data();
}

} // namespace

TEST(FCPXMLWriter, RealMediaPassTheDTDOfEachVersion)
{
    // The same marks go to the movie and to the sound. The last one has no comment and must not be
    // written, which is why one marker is expected from two.
    const AnnotationList marks{
        annotation(MarkerType::Marker, 10, 1, "Slate", "a\nnote"), annotation(MarkerType::KeywordRange, 2, 5, "a,b"),
        annotation(MarkerType::Favorite, 4, 6, "Best"), annotation(MarkerType::Marker, 0, 1, "")};
    Medium movie =
        mediumAt(testmedia::makeClip("A & B.mov",
                                     {.rate = "30000/1001", .frames = 30, .timecode = "00:00:03;10", .audioTracks = 2}),
                 marks);
    // Has to be set before the list below, which copies the medium.
    movie.proxyPath = testmedia::makeClip("proxy.mp4");
    const QList<Medium> media{movie, mediumAt(testmedia::makeSound("tone.wav", {.timeReference = 48000}), marks),
                              mediumAt(testmedia::makeStill("still.png"))};

    QMap<QString, QByteArray> texts;
    for (const QString version : {"1.5", "1.6", "1.9"}) {
        texts[version] = written(media, DXFCPXXML("Day", version));
        ASSERT_OK(files::write(support::outputPath("exports/clips-" + version + ".fcpxml"), texts[version]));
        // The movie starts at frame 100 (3 s and 10 frames), so its marker at 10 is frame 110, and
        // 110 * 1001 = 110110. The sound starts at sample 48000, so its marker is at 48010. The
        // two tags come before the annotation's range, which makes that keyword[3], and a still
        // starts at 3600s. Four collections are enough for beach, día, a and b, since media share
        // them.
        expectAll(texts[version], {{"//event/*[1]/@name", movie.name},
                                   {"//event/*[1]/*[1]", "Keep"},
                                   {"count(//event/*[1]/marker)", "1"},
                                   {"//event/*[1]/marker/@start", "110110/30000s"},
                                   {"//event/*[1]/marker/@note", "a\nnote"},
                                   {"//event/*[1]/keyword[3]/@value", "a, b"},
                                   {"//event/*[1]/rating[@value='favorite'][@name='Best']/@duration", "6006/30000s"},
                                   {"//event/*[2]/marker/@start", "48010/48000s"},
                                   {"//event/*[2]/keyword[1]/@duration", "720000/720000s"},
                                   {"//event/*[3]/keyword[2]/@start", "3600s"},
                                   {"//md/@key", "com.apple.proapps.studio.reel"},
                                   {"count(//keyword-collection)", "4"}});
    }
    // 1.5 writes clip elements with the tracks nested inside: the movie's second sound track lies
    // in lane -2 with srcID 2, and the sound's second channel is an element within the first. A
    // still gets a clip of 10 s around a video of 0 s.
    expectAll(texts["1.5"], {{"//clip[1]/@tcFormat", "DF"},
                             {"//clip[1]/video/@role", "titles"},
                             {"//clip[1]/video/audio[@lane=-2][@srcID=2]/@srcCh", "1, 2"},
                             {"//clip[2]/audio[@srcCh=1]/audio[@lane=-1]/@srcCh", "2"},
                             {"concat(//clip[3]/@duration, //clip[3]/video/@duration)", "10s0s"}});
    expectAll(texts["1.6"], {{"//asset-clip/@audioRole", "music.score"}, {"count(//media-rep)", "0"}});
    // Up to 1.6 the file stands in the asset's src, while in 1.9 each file has a media-rep, which
    // leaves room for the proxy. The URLs are turned back into paths, since the file name holds
    // characters that a URL encodes.
    EXPECT_EQ(xml::pathOfURL(query(texts["1.6"], "//asset/@src")), movie.path);
    EXPECT_EQ(xml::pathOfURL(query(texts["1.9"], "//media-rep[@kind='proxy-media']/@src")), movie.proxyPath);

    const QString dtds = support::sourcePath("../shared/data/fcpxml/dtd/");
    // The checks above have run by now, so without the DTDs just the validation is skipped.
    if (!files::isFolder(dtds))
        GTEST_SKIP() << "The DTDs are not at " << qPrintable(dtds);
    for (const QString& version : texts.keys()) {
        support::run("xmllint", {"--noout", "--dtdvalid", dtds + version + ".dtd",
                                 support::outputPath("exports/clips-" + version + ".fcpxml")});
    }
    // The text for dragging has no event name to go by. It is written as 1.5 but validated against
    // the DTD of 1.6.
    DXFCPXXML dragged({}, "1.5");
    dragged.addMediaWithURL(movie);
    support::run("xmllint", {"--noout", "--dtdvalid", dtds + "1.6.dtd",
                             support::makeFile("dragged.fcpxml", dragged.xmlStringForClips())});
}

// The start is rounded to a whole frame and then multiplied by the frame's duration: 100 s at
// 23.976 are 2397.6 frames, so 2398 * 1001 = 2400398. The milliseconds may come as text, and a
// start given as a frame needs no rounding: 100 * 1000 = 100000. Without a given start the
// attribute is left out, and a rate of 0 makes both times 0s.
TEST(FCPXMLWriter, CountsFramesAndStartsByTheRate)
{
    const std::tuple<QVariantMap, QString> cases[] = {
        {video(23.976, {{"video_dropframe", 1}, {"video_startms", 100000}}), "1001/24000s 2400398/24000s"},
        {video(29.97, {{"video_startms", "1000"}}), "1001/30000s 30030/30000s"},
        {video(59.94, {{"video_dropframe", 1}, {"video_startms", 100000}}), "1001/60000s 5999994/60000s"},
        {video(24, {{"video_startframe", 100}}), "1000/24000s 100000/24000s"},
        {video(48), "625/30000s "},
        {video(0, {{"video_startframe", 5}}), "0s 0s"},
    };
    for (const auto& [info, expected] : cases) {
        const Medium medium = described("/a.mov", info, {annotation(MarkerType::Marker, 1, 1, "m")});
        expectAll(written({medium}, DXFCPXXML("Day", "1.5")),
                  {{"concat(//format/@frameDuration, ' ', //clip/@start)", expected}});
    }
}

TEST(FCPXMLWriter, RefusesWhatHasNoClipAndTimesAPDFByItsPages)
{
    DXFCPXXML document("Day", "1.5");
    // Neither a medium without any media info nor an .mka gets a clip, even though the latter has
    // sound tracks.
    EXPECT_FALSE(document.addMediaWithURL(described("/a.txt", {})));
    EXPECT_FALSE(document.addMediaWithURL(described("/a.mka", sound({1, 1}))));
    const QVariantMap pdf{{"format", "PDF"}, {"pages", 3}};
    EXPECT_TRUE(document.addMediaWithURL({.path = "/My Script.pdf", .mediaInfo = {{"image", pdf}}}));
    // The refused media leave no asset behind. A PDF lasts one second a page, so three pages give
    // 3s, and without a name of its own the clip takes the file's, percent-encoded and without the
    // extension.
    expectAll(document.data(), {{"count(//asset)", "1"},
                                {"//clip/@name", "My%20Script"},
                                {"concat(//clip/@duration, //video/@duration)", "3s3s"}});
}

TEST(FCPXMLWriter, GivesTheEditorItsOwnRatingsAndWholeClipKeywordsBackOnce)
{
    // What the editor wrote, as the library import reads it: the whole-clip range becomes tags and an annotation.
    DXFCPXAssetItem clip = *DXFCPXAnalyzer::firstClipWithXML(R"(<fcpxml><asset-clip name="Take" duration="2s">
        <keyword start="0s" duration="2s" value="sun, sea" note="all day"/><keyword start="1s" duration="1s" value="sun"/>
        <rating start="0s" duration="1s" value="reject"/><rating start="1/2s" duration="1/2s" value="reject" name="Dull"/>
        <rating start="1s" duration="1s" value="favorite" name="Best"/></asset-clip></fcpxml>)");
    // The text has no asset that could give the medium's length, so it is set here; the range from
    // 0s for 2s then covers the whole clip.
    clip.originDuration = clip.duration;
    const AssetPtr asset = DXAsset::assetWithDictionary({{"_id", "id"},
                                                         {"name", "Take"},
                                                         {"type", int(AssetType::Video)},
                                                         {"mediainfo", QVariantMap{{"video_frame_rate", 25}}}});
    const ClipAnnotations found = ClipAnnotations::of(clip, *asset);
    EXPECT_THAT(found.keywords, testing::ElementsAre("sun", "sea"));

    QVariantMap mediaInfo = video(25);
    // The same 2 s as the clip, so that the writer too can tell that the range covers everything.
    mediaInfo["general"] = QVariantMap{{"durationms", 2000}};
    Medium medium = described("/Take.mov", mediaInfo, found.annotations);
    medium.keywords = found.keywords + QStringList{"tagged here"};
    // "sun" and "sea" are both tags and a whole-clip annotation, and are written once, with the
    // annotation's note; "tagged here" has no annotation and gets a keyword to itself. The third
    // keyword is the range of "sun" from 1s. A rating without a name is given its value as the
    // name.
    expectAll(written({medium}, DXFCPXXML("Day", "1.9")),
              {{"count(//keyword)", "3"},
               {"concat(//keyword[1]/@value, '|', //keyword[2]/@value)", "tagged here|sun, sea"},
               {"//keyword[2]/@note", "all day"},
               {"count(//rating)", "3"},
               {"concat(//rating[1]/@value, ' ', //rating[1]/@name)", "reject reject"},
               {"concat(//rating[2]/@value, ' ', //rating[2]/@name)", "reject Dull"},
               {"concat(//rating[3]/@value, ' ', //rating[3]/@name)", "favorite Best"}});
}

TEST(XmemlWriters, FinalCut7TurnsEveryAnnotationIntoAMarker)
{
    const AnnotationList marks{annotation(MarkerType::KeywordRange, 100, 48, "Range"),
                               annotation(MarkerType::Marker, 96000, 1, "Title\nmore")};
    const QByteArray text =
        written<DXFCP7XML>({described("/Clip 3.mov", video(23.976), marks), described("/Clip.wav", sound({2}), marks),
                            described("/Photo.JPG", video(25), marks)});
    // The out point is the last frame of the range, 100 + 48 - 1 = 147, and a mark of length 1 has
    // -1 instead. Sounds count at 30 frames a second, so sample 96000 is 2 s or frame 60. The
    // first line of a comment becomes the name and the rest the comment. A still gets the timebase
    // 30 whatever its rate, and no markers.
    expectAll(text, {{"//clip[1]/rate/timebase", "24"},
                     {"concat(//clip[1]/marker[1]/in, '-', //clip[1]/marker[1]/out)", "100-147"},
                     {"//clip[1]/marker[1]/color/green", "191"},
                     {"concat(//clip[1]/marker[2]/name, '|', //clip[1]/marker[2]/comment)", "Title|\nmore"},
                     {"concat(//clip[2]/marker[2]/in, ' ', //clip[2]/marker[2]/out)", "60 -1"},
                     {"concat(//clip[1]/@id, '|', //clip[2]/@id)", "Clip 3|Clip 4"},
                     {"concat(//clip[3]/rate/timebase, ' ', count(//clip[3]/marker))", "30 0"}});
}

TEST(XmemlWriters, PremiereGetsASubClipBeforeItsClip)
{
    QVariantMap movie = video(29.97, {{"video_dropframe", 0}});
    // Adds the "audio" entry beside "video", which makes this a movie with sound.
    movie.insert(sound({2}));
    const QByteArray text = written<DXPremiereXML>(
        {described(
             "/A.mov", movie,
             {annotation(MarkerType::Marker, 7, 1, "Slate"), annotation(MarkerType::Favorite, 100, 48, "Best", "Why")}),
         described("/B.wav", sound({1, 1}), {annotation(MarkerType::KeywordRange, 48000, 96000, "Song")}),
         described("/C.mov", video(25))});
    // A range becomes a subclip ahead of its clip, so the order is Best, A, Song, B, C, while the
    // plain marker stays on A. Song runs from sample 48000 for 96000, or 1 s for 2 s, which at 30
    // frames a second is 30 to 30 + 60 - 1 = 89. A's stereo track is written as two audio
    // elements. The last line counts what must be absent: logging info without a note, and ntsc at
    // 25 frames a second.
    expectAll(text, {{"concat(/*/clip[1]/name, /*/clip[2]/name, /*/clip[3]/name)", "BestNameSong"},
                     {"concat(//clip[1]//pproSoftStartOffset, '-', //clip[1]//pproSoftEndOffset)", "100-147"},
                     {"//clip[1]/logginginfo/lognote", "Why"},
                     {"//clip[2]/marker/in", "7"},
                     {"concat(//clip[2]/@explodedTracks, count(//clip[2]//file/media/audio))", "true2"},
                     {"concat(//clip[2]//ntsc, //clip[2]//displayformat)", "TRUENDF"},
                     {"concat(//clip[3]//pproSoftStartOffset, '-', //clip[3]//pproSoftEndOffset)", "30-89"},
                     {"count(//clip[4]/@explodedTracks | //clip[3]/logginginfo | //clip[5]//ntsc)", "0"}});
}

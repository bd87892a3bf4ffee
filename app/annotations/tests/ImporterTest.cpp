/*
 * Checks how subtitle and FCPXML files become annotations, and how annotations are then filtered
 * and named. The assets are built from dictionaries with just a rate and a start, since the
 * importer needs no catalog for this. Each expected row reads kind start+duration timecode
 * comment|note, with 0 for a marker, 1 for a keyword range and 2 for a favorite.
 */
#include "app/annotations/AnnotationRules.h"
#include "app/annotations/DXAnnotationImporter.h"
#include "platform/Format.h"
#include "tests/client/TestClient.h"

using namespace client;
using namespace support;
using testing::ElementsAre;

namespace {

AssetPtr assetWith(AssetType type, const QVariantMap& mediaInfo)
{
    return DXAsset::assetWithDictionary({{"_id", "a"}, {"name", "a"}, {"type", int(type)}, {"mediainfo", mediaInfo}});
}

// The start is in frames at the given rate: 90000 at 25 a second is one hour.
AssetPtr video(double rate, qint64 startFrame = 0)
{
    return assetWith(AssetType::Video, {{"video_frame_rate", rate}, {"video_startframe", startFrame}});
}

AssetPtr sound()
{
    // Positions on this asset count samples, 48000 to the second.
    return assetWith(AssetType::Audio, {{"audio_sample_rate", 48000}});
}

QStringList read(const DXAnnotationImporter& importer)
{
    QStringList rows;
    for (const AnnotationPtr& each : required(importer.read()).annotations) {
        rows << formatText("%d %ld+%ld %@ %@|%@", each->markerType, each->startFrame, each->duration,
                           each->startTimecode, each->comment, each->note);
    }
    return rows;
}

QString cue(const QByteArray& times)
{
    return makeFile("one.srt", "1\n" + times + "\nHi");
}

} // namespace

// Blank lines, coordinates after the times and a missing end of file are tolerated. A cue without
// a speaker takes the previous one, here A, or "Speaker" if there is none yet; the one without
// times is left out.
TEST(AnnotationImporter, ReadsSpeakersThroughUntidySubtitles)
{
    const QString path = makeFile("a.SRT", "\n1\n00:00:00,000 --> 00:00:01,000\nNobody yet\n\n\n\n"
                                           "2\n00:00:01,000 --> 00:00:02,000 X1:40\nA:x\n\n"
                                           "3\n00:00:02,000 --> 00:00:03,000\ntwo\nlines\n\n"
                                           "4\nno times\nlost\n\n"
                                           "5\n00:00:03,000 --> 00:00:04,000\n>> Ben: Hi");
    EXPECT_THAT(read({path, video(25)}), ElementsAre("1 0+25 00:00:00:00 Speaker|Nobody yet", "1 25+25 00:00:01:00 A|x",
                                                     "1 50+25 00:00:02:00 A|two\nlines", "1 75+25 00:00:03:00 Ben|Hi"));

    // Joins cues that follow on from each other with the same speaker: A's 25+25 and 50+25 become
    // 25+50, with the notes on separate lines.
    const DXAnnotationImporter merging{.filePath = path, .asset = video(25), .mergeAnnotation = true};
    EXPECT_THAT(read(merging), ElementsAre(testing::_, "1 25+50 00:00:01:00 A|x\ntwo\nlines", testing::_));
    EXPECT_EQ(required(merging.read()).annotations[1]->durationTimecode, "00:00:02:00");
}

TEST(AnnotationImporter, PlacesCuesByTheirKindOfTime)
{
    const QByteArray afterAnHour = "01:00:01,000 --> 01:00:02,000";
    // The clip starts at one hour, so the cue lands one second in, on frame 25.
    EXPECT_THAT(read({cue(afterAnHour), video(25, 90000), false}), ElementsAre("1 25+25 01:00:01:00 Speaker|Hi"));
    // 3601 seconds times 23.976 is 86337.6, cut to 86337. The timecode counts 24 frames a second,
    // which gives 00:59:57:09.
    EXPECT_THAT(read({cue(afterAnHour), video(23.976)}), ElementsAre("1 86337+24 00:59:57:09 Speaker|Hi"));
    EXPECT_THAT(read({cue("00:00:01,160 --> 00:00:02,000"), sound()}),
                ElementsAre("1 55680+40320 00:00:01.16 Speaker|Hi"));
    EXPECT_FALSE((DXAnnotationImporter{cue(afterAnHour), video(0)}.read()));
    // A start without milliseconds isn't taken as a time, so the cue is dropped while the read
    // itself succeeds.
    EXPECT_THAT(read({cue("00:00:01 --> 00:00:02,000"), video(25)}), testing::IsEmpty());
    // The 5 counts as 5 milliseconds: half a second would give frame 37, not 25.
    EXPECT_THAT(read({cue(" 00:00:01,5 -->00:00:02,000\t"), video(25)}), ElementsAre("1 25+25 00:00:01:00 Speaker|Hi"));
}

TEST(AnnotationImporter, ConvertsTheTimesOfTheFirstClip)
{
    // The clip starts at 9000000/2500 = 3600 seconds, which is taken off each time. At 50 frames a
    // second the marker at 3601 lands on 50 and keeps a length of 1 whatever its duration says;
    // 3/2 seconds of keywords make 75.
    const QString path = makeFile("a.fcpxml", R"(<fcpxml><asset-clip start="9000000/2500s">
        <marker start="3601s" duration="1/25s" value="Slate" note="late"/><note>skipped</note>
        <keyword start="3602s" duration="3/2s" value="a, b"/><keyword start="3602s" value="no duration"/>
        <rating start="3604s" duration="1s" value="reject"/></asset-clip>
        <asset-clip><marker start="0s" duration="1s" value="other clip"/></asset-clip></fcpxml>)");
    EXPECT_THAT(
        read({path, video(50, 180000)}),
        ElementsAre("0 50+1 01:00:01:00 Slate|late", "1 100+75 01:00:02:00 a, b|", "2 200+50 01:00:04:00 reject|"));
    EXPECT_THAT(read({path, sound()}),
                ElementsAre("0 48000+0 01:00:01.00 Slate|late", "1 96000+72000 01:00:02.00 a, b|", testing::_));
    // The sound has no start time of its own, so the importer hands on the clip's.
    EXPECT_EQ(required(DXAnnotationImporter{path, sound()}.read()).assetAudioStartSeconds, 3600);
    EXPECT_FALSE((DXAnnotationImporter{makeFile("b.fcpxml", "<fcpxml/>"), sound()}.read()));
}

TEST(AnnotationRules, FilterAndNameByKind)
{
    using enum MarkerType;
    const auto make = [](const DXAnnotation& value) { return std::make_shared<DXAnnotation>(value); };
    const AnnotationList all{make({.comment = "Marker 1", .note = "Sunset"}),
                             make({.comment = "Marker 3", .colorType = ColorLabel::Red}),
                             make({.comment = "Marker 2", .markerType = Favorite})};
    // The number is the lowest one free among markers. The favorite called "Marker 2" doesn't
    // count.
    EXPECT_EQ(defaultComment(Marker, all), "Marker 2");
    EXPECT_EQ(defaultComment(Favorite, all), "Favorite 1");
    // Text is looked for in the note as well, without regard to case. No colour means any, and the
    // blank text in the next case filters nothing.
    EXPECT_THAT((AnnotationFilter{{Marker, Favorite}, {}, "sunSET"}.filteredItems(all)), ElementsAre(all[0]));
    EXPECT_THAT((AnnotationFilter{{Marker}, ColorLabel::Red, "  "}.filteredItems(all)), ElementsAre(all[1]));
    EXPECT_THAT((AnnotationFilter{{Favorite}}.filteredItems(all)), ElementsAre(all[2]));
}

/*
 * Checks how the reader turns FCPXML text into a library with events, clips and multicams, and how
 * ClipAnnotations turns a clip's marks into frames or samples of its medium. Short documents
 * written inline cover sources, refusals and unreadable times; the sample exports cover real text
 * wherever their folder is present. A document that is to yield a library must name a bundle that
 * exists, so a helper makes one and its address is put into the text. Expected annotations are
 * compared as lines that join comment, position and timecodes.
 */
#include "app/interchange/formats/ClipAnnotations.h"
#include "catalog-client/core/DXAnnotation.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Files.h"
#include "platform/PropertyList.h"
#include "tests/support/TestSupport.h"

using namespace client;
using namespace interchange;
using testing::ElementsAre;

namespace {

/// The attribute that names a library bundle which is really there.
QString location()
{
    // The reader reports the folder's name without its extension as the library's name, and the
    // libraryID in Settings.plist as its UUID.
    const QString bundle = support::makeFolder("My Show.fcpbundle");
    EXPECT_OK(plist::write(bundle + "/Settings.plist", QVariantMap{{"libraryID", "LIB"}}));
    return "location=\"" + QUrl::fromLocalFile(bundle).toString(QUrl::FullyEncoded) + "/\"";
}

/// Documents that Final Cut Pro itself wrote.
class RealExports : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the body of the test from running.
        if (!files::isFolder(m_folder))
            GTEST_SKIP() << "The sample exports are not at " << qPrintable(m_folder);
    }

    QString textOf(const QString& name) const
    {
        // An export names a bundle on the computer that wrote it, and the reader refuses a
        // location that isn't there, so the attribute is exchanged for that of the bundle made
        // here.
        return QString::fromUtf8(support::contentOf(m_folder + name + ".fcpxml"))
            .replace(QRegularExpression("location=\"[^\"]*\""), location());
    }

    // Takes the value out of the result unchecked, so the text must be one that the reader
    // accepts.
    static DXFCPXAnalyzer analyze(const QString& text) { return *DXFCPXAnalyzer::fcpAnalysisWithXML(text.toUtf8()); }

    /// As if the clips of its project lay in the event itself.
    static QString withoutProject(QString text)
    {
        // Drops the tags alone and keeps what they enclose, so the clips become children of the
        // event, where the reader lists them.
        return text.remove(QRegularExpression("</?(project|sequence|spine)[^>]*>"));
    }

    const QString m_folder = support::sourcePath("../shared/data/fcpxml/exports/");
};

// The rate in mediaInfo decides what positions are counted in: video_frame_rate gives frames,
// audio_sample_rate gives samples.
AssetPtr assetWith(AssetType type, const QVariantMap& mediaInfo)
{
    return DXAsset::assetWithDictionary({{"_id", "id"}, {"name", "n"}, {"type", int(type)}, {"mediainfo", mediaInfo}});
}

// One line for each annotation: its comment, start+duration in frames or samples, then start and
// end timecode. A marker at 13 s in a movie of 25 frames a second ends in "325+1
// 00:00:13:00-00:00:13:01".
QStringList summary(const ClipAnnotations& found)
{
    QStringList lines;
    for (const AnnotationPtr& item : found.annotations) {
        lines << QString("%1 %2+%3 %4-%5")
                     .arg(item->comment)
                     .arg(item->startFrame)
                     .arg(item->duration)
                     .arg(item->startTimecode, item->endTimecode);
    }
    return lines;
}

} // namespace

TEST_F(RealExports, GiveTheirEventsClipsAndAngles)
{
    const DXFCPXAnalyzer library = analyze(textOf("EventsWithKeywords"));
    EXPECT_EQ(library.fcpLibraryItem.libraryName, "My Show");
    EXPECT_EQ(library.fcpLibraryItem.libraryUUID, "LIB");
    ASSERT_EQ(library.fcpEventItems.size(), 1);
    EXPECT_EQ(library.fcpEventItems[0].eventName, "Events-With-Keywords");
    // Clips of events and clips of multicam angles share one list; an empty multicamUID tells the
    // former from the latter.
    EXPECT_EQ(std::ranges::count(library.fcpAssetClipItems, QString(), &DXFCPXAssetItem::multicamUID), 142);
    ASSERT_EQ(library.fcpEventItems[0].multicamItems.size(), 2);
    // Events and multicams hold indexes into the lists of the whole analysis, not the items
    // themselves, so each step down goes through fcpMulticamItems or fcpAssetClipItems.
    const DXFCPXMulticamItem& interview = library.fcpMulticamItems[library.fcpEventItems[0].multicamItems[0]];
    EXPECT_EQ(interview.multicamName, "Chocolate Interview");
    ASSERT_EQ(interview.assetClipItems.size(), 4);
    const DXFCPXAssetItem& angle = library.fcpAssetClipItems[interview.assetClipItems[1]];
    EXPECT_EQ(angle.multicamAngleUID, interview.angleItems[1].angleID);
    EXPECT_TRUE(angle.path.endsWith("/Take 2/Day2_InterviewOwners_02_A.mov"));
    EXPECT_FALSE(angle.isOnline);

    // These hold only a project, or a compound clip.
    for (const char* name : {"Annotations", "MulticamSample", "StandaloneLibraryEventClip", "SyncClip"}) {
        const DXFCPXAnalyzer other = analyze(textOf(name));
        EXPECT_EQ(other.fcpEventItems.size(), 1) << name;
        EXPECT_TRUE(other.fcpAssetClipItems.isEmpty()) << name;
    }
    // The multicam and its angles are read even though this event lists no clip of its own.
    EXPECT_EQ(analyze(textOf("MulticamSample")).fcpMulticamItems[0].angleItems.size(), 4);
    // This call gives the assets among the resources, so it finds two where the analysis above
    // lists no clip.
    EXPECT_EQ(DXFCPXAnalyzer::fcpAssetItemsWithXML(textOf("SyncClip").toUtf8())->size(), 2);
}

TEST_F(RealExports, GiveTheirAnnotations)
{
    const AssetPtr movie = assetWith(AssetType::Video, {{"video_frame_rate", 25}});
    const auto found = ClipAnnotations::of(analyze(withoutProject(textOf("Annotations"))).fcpAssetClipItems[0], *movie);
    // At 25 frames a second, 738 frames are 29 s and 13 frames, and keyword2 from 395 for 211 ends
    // at 606, which is 24 s and 6 frames.
    EXPECT_THAT(summary(found),
                ElementsAre("keyword1 0+738 00:00:00:00-00:00:29:13", "Marker 1 325+1 00:00:13:00-00:00:13:01",
                            "keyword2 395+211 00:00:15:20-00:00:24:06", "Marker 2 450+1 00:00:18:00-00:00:18:01",
                            "Marker 3 685+1 00:00:27:10-00:00:27:11"));
    // A keyword range over the whole clip also becomes a tag; keyword2 covers a part and stays an
    // annotation alone.
    EXPECT_THAT(found.keywords, ElementsAre("keyword1"));
    // Unlike the analysis, firstClipWithXML finds the clip while it still lies in its project, so
    // the text goes in unchanged.
    EXPECT_EQ(DXFCPXAnalyzer::firstClipWithXML(textOf("Annotations").toUtf8())->annotations[0].note, "k1 notes");

    const DXFCPXAnalyzer synced = analyze(withoutProject(textOf("SyncClip")));
    ASSERT_EQ(synced.fcpAssetClipItems.size(), 2);
    EXPECT_EQ(synced.fcpAssetClipItems[0].name, "TestAudio");
    // The sync clip is an item of its own, told apart by its type, and carries the marker that was
    // set on it.
    EXPECT_EQ(synced.fcpAssetClipItems[1].multicamType, MulticamType::SyncClip);
    EXPECT_THAT(summary(ClipAnnotations::of(synced.fcpAssetClipItems[1], *movie)),
                ElementsAre("Marker on Sync Clip 250+1 00:00:10:00-00:00:10:01"));
}

TEST(Reader, RefusesDamagedAndHostileDocuments)
{
    const QString good = R"(<fcpxml version="1.6"><resources>
        <asset id="r1" name="a" uid="U" start="0s" duration="1s" src="http://127.0.0.1/etc/passwd"/></resources>
        <library %1><event name="Day" uid="E"><clip name="c"><video ref="r1"/></clip></event></library></fcpxml>)";
    // This text has to be read without error first, so that most refusals below can be put down to
    // the one change made to it.
    const QString whole = good.arg(location());
    const auto read = DXFCPXAnalyzer::fcpAnalysisWithXML(whole.toUtf8());
    ASSERT_OK(read);
    EXPECT_EQ(read->fcpAssetClipItems.value(0).name, "c");
    // A source that isn't a file URL leaves the path empty, but the clip itself is kept.
    EXPECT_EQ(read->fcpAssetClipItems.value(0).path, "");

    // In turn: no text, a text cut off inside its last tags, a declared entity, a library location
    // that isn't a file URL, one on another host, one that doesn't exist, an event without its
    // uid, and 200,000 nested elements, which would exhaust the stack of a reader that recursed
    // without a limit.
    for (const QString& text : QStringList{
             "", whole.chopped(12), R"(<!DOCTYPE fcpxml [<!ENTITY x SYSTEM "file:///etc/passwd">]>)" + whole,
             QString(whole).replace("file://", "http://127.0.0.1"), QString(whole).replace("file://", "file://nas"),
             good.arg("location=\"file:///nowhere\""), QString(whole).remove("uid=\"E\""),
             QString("<a>").repeated(200000) + QString("</a>").repeated(200000)}) {
        // The last text has 1.4 million characters, so a failure message shows just the beginning.
        EXPECT_FALSE(DXFCPXAnalyzer::fcpAnalysisWithXML(text.toUtf8())) << qPrintable(text.left(300));
    }
}

// A mark in multicam time moves by start - (multicamStart + offset), here 100 - (20 + 2) = 78 s.
// The keyword at 22 s lands on 100 s, which is sample 0, and the rating at 23.29 s on 101.29 s,
// which is sample 1.29 * 48000 = 61920. The markers at 21 s and 33 s fall outside the 10 s of the
// clip and are left out.
TEST(ClipAnnotations, ShiftsAMulticamsMarksOntoASoundAndCountsSamples)
{
    using enum DXFCPXMark::Kind;
    const DXFCPXAssetItem angle{.start = {100},
                                .duration = {10},
                                .originStart = {100},
                                .originDuration = {10},
                                .annotations = {{Marker, {{21}}, {1, 25}, "before"},
                                                {Keyword, {{22}}, {10}, "A, B,B"},
                                                {Rating, {{2329, 100}}, {5}, "reject"},
                                                {Marker, {{33}}, {1, 25}, "after"}},
                                .multicamUID = "M",
                                .offset = {2},
                                .multicamStart = {20}};
    const auto found = ClipAnnotations::of(angle, *assetWith(AssetType::Audio, {{"audio_sample_rate", 48000}}));
    EXPECT_THAT(summary(found),
                ElementsAre("A, B,B 0+480000 00:01:40.00-00:01:50.00", "reject 61920+240000 00:01:41.29-00:01:46.29"));
    // The text is split at commas and trimmed, and a repeated keyword stays repeated.
    EXPECT_THAT(found.keywords, ElementsAre("A", "B", "B"));
    // Without a sample rate no position can be counted, so there are no annotations at all.
    EXPECT_TRUE(ClipAnnotations::of(angle, *assetWith(AssetType::Audio, {})).annotations.isEmpty());
}

// Before 1.9, and where no version is given, the asset's own src counts. From 1.9 on it is the
// media-rep of kind original-media, wherever it stands among the children; a proxy or the asset's
// own src doesn't replace it. 1.13 has to count as later than 1.9, which a comparison as decimal
// numbers would get wrong.
TEST(Reader, TakesTheSourceThatTheVersionGivesAssets)
{
    const QString own = R"(src="file:///m/own%20file.mov")";
    const QString original = R"(<media-rep kind="original-media" src="file:///m/original.mov"/>)";
    const QString proxy = R"(<media-rep kind="proxy-media" src="file:///m/proxy.mov"/>)";
    const std::tuple<QString, QString, QString, QString> cases[] = {
        {R"(version="1.8")", own, "", "/m/own file.mov"},
        {R"(version="1.8")", "", original, ""},
        {"", own, "", "/m/own file.mov"},
        {R"(version="1.9")", "", proxy + original, "/m/original.mov"},
        {R"(version="1.9")", "", proxy, ""},
        {R"(version="1.9")", own, "", ""},
        {R"(version="1.13")", own, original, "/m/original.mov"},
    };
    for (const auto& [version, source, children, expected] : cases) {
        const QString text =
            QString(R"(<fcpxml %1><resources><asset id="r1" name="a" %2>%3</asset></resources></fcpxml>)")
                .arg(version, source, children);
        const auto items = DXFCPXAnalyzer::fcpAssetItemsWithXML(text.toUtf8());
        ASSERT_OK(items);
        // An asset that is left out and one without a path both count as an empty path here.
        EXPECT_EQ(items->isEmpty() ? QString() : items->first().path, expected) << qPrintable(text);
    }
}

// The values sit at the edges of the arithmetic: 99999999999999999999 doesn't fit 64 bits,
// 9223372036854775807 is the largest that does, so adding a start to it overflows, and
// -9223372036854775808 has no positive counterpart. 4294967296 is the first scale that needs more
// than 32 bits.
TEST(Reader, PassesOverElementsWhoseTimesCantBeRead)
{
    // The resource "r2", an "mc-clip" and a clip each give one time that no count of frames can hold, or no scale.
    const QString text = QString(R"(<fcpxml version="1.6"><resources>
        <asset id="r1" name="a" uid="U1" start="0s" duration="10s" src="file:///m/a.mov"/>
        <asset id="r2" name="b" uid="U2" start="0s" duration="99999999999999999999s" src="file:///m/b.mov"/>
        <media id="m1" name="Multi" uid="M"><multicam><mc-angle name="A" angleID="A">
            <asset-clip ref="r1" offset="0s" duration="10s"/></mc-angle></multicam></media></resources>
        <library %1><event name="Day" uid="E">
            <asset-clip name="kept" ref="r1" start="1001/30000s" duration="10s">
                <marker start="1s" duration="1/25s" value="good"/>
                <keyword start="-1s" duration="1s" value="before the clip"/>
                <marker start="2s" duration="9223372036854775807/1s" value="too long"/>
                <marker start="5/0s" duration="1/25s" value="no scale"/>
                <keyword start="0s" duration="10/-1s" value="negative scale"/>
                <rating start="3/4294967296s" duration="1s" value="scale beyond 32 bits"/></asset-clip>
            <asset-clip name="no scale" ref="r1" start="5/0s" duration="1s"/>
            <asset-clip name="too late" ref="r1" offset="-9223372036854775808s" duration="1s"/>
            <asset-clip name="bad medium" ref="r2" duration="1s"/>
            <mc-clip ref="m1" name="Multi" start="1/0s" duration="10s"/>
            <sync-clip name="Sync" duration="9223372036854775807/1s"><asset-clip name="in sync" ref="r1"/></sync-clip>
        </event></library></fcpxml>)")
                             .arg(location());
    const auto read = DXFCPXAnalyzer::fcpAnalysisWithXML(text.toUtf8());
    ASSERT_OK(read);
    ASSERT_EQ(read->fcpAssetClipItems.size(), 1);
    // These are the resource r2, four annotations of the kept clip and five clips of the event.
    // The keyword at -1s has a readable time; it is dropped for ending before the clip starts, and
    // isn't counted.
    EXPECT_EQ(read->refusedCount, 10);
    const DXFCPXAssetItem& kept = read->fcpAssetClipItems[0];
    EXPECT_EQ(kept.name, "kept");
    EXPECT_EQ(kept.start, (DXFCPXTime{1001, 30000}));
    ASSERT_EQ(kept.annotations.size(), 1);
    EXPECT_EQ(kept.annotations[0].text, "good");
    // The multicam stays in the list, but with its one mc-clip refused no angle clip is made for
    // it.
    EXPECT_TRUE(read->fcpMulticamItems[0].assetClipItems.isEmpty());
    EXPECT_EQ(read->fcpMulticamItems.size(), 1);

    const auto found = ClipAnnotations::of(kept, *assetWith(AssetType::Video, {{"video_frame_rate", 25}}));
    // The position counts from the medium's start at 0s, not from the clip's start at 1001/30000s:
    // 1 s at 25 frames a second is frame 25.
    EXPECT_THAT(summary(found), ElementsAre("good 25+1 00:00:01:00-00:00:01:01"));
}

TEST(Reader, CountsTheClipsThatLieInProjects)
{
    const QString text = QString(R"(<fcpxml version="1.6"><resources>
        <asset id="r1" name="a" uid="U1" start="0s" duration="10s" src="file:///m/a.mov"/></resources>
        <library %1><event name="Day" uid="E"><project name="Cut"><sequence><spine>
            <asset-clip name="one" ref="r1" duration="1s"/><gap><clip name="two"><video ref="r1"/></clip></gap>
            <ref-clip name="three" ref="r9"/></spine></sequence></project></event></library></fcpxml>)")
                             .arg(location());
    const auto read = DXFCPXAnalyzer::fcpAnalysisWithXML(text.toUtf8());
    ASSERT_OK(read);
    EXPECT_TRUE(read->fcpAssetClipItems.isEmpty());
    // The clip inside the gap counts, and so does the ref-clip, although no resource r9 exists;
    // the gap and the video element don't.
    EXPECT_EQ(read->projectClipCount, 3);
}

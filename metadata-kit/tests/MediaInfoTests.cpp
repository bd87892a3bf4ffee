/*
 * Checks what is read from media files against FFprobe, ExifTool and numbers worked out by hand.
 * The media tests make a small file and read it either as flat keys such as video_width or in the
 * nested form with groups such as general and audio. A start time appears as timecode, frame
 * number and milliseconds, which have to agree with one another. The last test covers file
 * extensions alone.
 */
#include "metadata-kit/DXMediaInfo.h"
#include "metadata-kit/DXMetaNameSpaceManager.h"
#include "metadata-kit/DXMetadataExtractor.h"
#include "tests/media/TestMedia.h"
#include "tests/support/TestSupport.h"

using namespace testmedia;

TEST(MediaInfo, AgreesWithFFprobeOnADropFrameProResMovie)
{
    const QString clip = makeClip(
        "clip.MOV",
        {.rate = "30000/1001", .frames = 45, .codec = Codec::ProRes, .timecode = "01:10:00;02", .audioTracks = 2});
    const QVariantMap video = ffprobeStream(clip, "video");
    const QVariantMap info = DXMetadataExtractor::mediaInfoFromFile(clip).value();
    EXPECT_EQ(info["video_width"], video["width"]);
    EXPECT_EQ(info["video_height"], video["height"]);
    EXPECT_EQ(info["video_framecount"], video["nb_frames"].toInt());
    EXPECT_EQ(info["video_starttime"], video["tags"].toMap()["timecode"]);
    // Drop-frame timecode skips two numbers a minute except in every tenth minute. An hour is thus
    // 108000 - 108 = 107892 frames and ten minutes are 18000 - 18 = 17982; the last 2 is the frame
    // field of 01:10:00;02.
    EXPECT_EQ(info["video_startframe"], 107892 + 17982 + 2);
    EXPECT_EQ(info["video_dropframe"], 1);
    EXPECT_EQ(info["video_frame_rate"], 29.97);
    EXPECT_EQ(info["video_codec"], "Apple ProRes 422 Proxy");
    // 45 frames of 1001/30000 s last 1.5015 s, which rounds up to 1.502.
    EXPECT_EQ(info["duration"], "00:00:01.502");
    // A flat key without a registered property under mediainfo fails here, so a new key needs its
    // property as well.
    for (const QString& key : info.keys())
        EXPECT_TRUE(DXMetaNameSpaceManager::sharedManager().metaPropertyWithKeyPath("mediainfo." + key))
            << qPrintable(key);

    const QVariantMap nested = DXMediaInfo::mediaInfoForFCPXWithPath(clip).value();
    EXPECT_EQ(nested["general"].toMap()["durationms"], 1502);
    // Ends the test unless both tracks are there, since the next line indexes the second.
    ASSERT_EQ(nested["audio"].toList().size(), 2);
    EXPECT_EQ(nested["audio"].toList()[1].toMap()["audio_channels"], 2);
}

TEST(MediaInfo, TheStartInMillisecondsLeadsBackToTheStartFrame)
{
    // The last field is the rate that ties milliseconds to frames: a whole 24 or 30 for non-drop
    // timecode, 29.97 or 59.94 for drop-frame. At 23:01:00;02 the start frame is 23 * 107892 +
    // 1800 = 2483316, where counting by 30000/1001 instead of 29.97 is already about 2.5 frames
    // off.
    const struct {
        const char* rate;
        const char* timecode;
        double writersRate;
    } cases[] = {{"24000/1001", "23:00:00:01", 24},
                 {"30000/1001", "23:00:00:01", 30},
                 {"30000/1001", "23:01:00;02", 29.97},
                 {"60000/1001", "23:01:00;05", 59.94}};
    for (const auto& each : cases) {
        const QString clip = makeClip("clip.mov", {.rate = each.rate, .frames = 3, .timecode = each.timecode});
        const QVariantMap info = DXMediaInfo::videoInfoWithMediaPath(clip).value();
        EXPECT_EQ(info["video_starttime"], each.timecode);
        EXPECT_EQ(info["video_startframe"], qRound64(info["video_startms"].toDouble() * each.writersRate / 1000));
        EXPECT_EQ(info["video_codec"], "H.264");
    }
}

TEST(MediaInfo, AgreesWithExiftoolOnABroadcastWave)
{
    const QString wave =
        makeSound("take.wav", {.seconds = 2.5, .sampleRate = 96000, .timeReference = 96000LL * 50'000});
    const auto exiftool = [&](const QString& tag) {
        return support::run("exiftool", {"-s3", tag, wave}).trimmed().toLongLong();
    };
    const QVariantMap info = DXMetadataExtractor::mediaInfoFromFile(wave).value();
    // At 96 kHz, 96 samples pass in a millisecond: 4,800,000,000 samples, more than 32 bits hold,
    // are 50,000,000 ms.
    EXPECT_EQ(info["audio_startms"], exiftool("-TimeReference") / 96);
    EXPECT_EQ(info["audio_sample_rate"], exiftool("-SampleRate"));
    EXPECT_EQ(info["audio_bit_depth"], exiftool("-BitsPerSample"));
    EXPECT_EQ(info["audio_channels"], exiftool("-NumChannels"));
    EXPECT_EQ(info["audio_format"], "PCM");
    EXPECT_EQ(info["duration"], "00:00:02.500");
}

TEST(MediaInfo, NeitherAStillNorCoverArtIsVideo)
{
    const QString still = makeStill("still.png");
    // The key lists are exact, and sorted as QVariantMap keeps them, so a stray video entry for
    // the still or the cover art fails.
    EXPECT_THAT(DXMediaInfo::mediaInfoForFCPXWithPath(still).value().keys(), testing::ElementsAre("general", "image"));
    EXPECT_EQ(DXMetadataExtractor::mediaInfoFromFile(still).value()["image_width"], 320);
    EXPECT_THAT(DXMediaInfo::mediaInfoForFCPXWithPath(makeSound("song.m4a", {.artwork = {64, 64}})).value().keys(),
                testing::ElementsAre("audio", "general"));
}

TEST(MediaInfo, EmptyAndDamagedFilesGiveNothing)
{
    const QByteArray cutOffMovie = support::contentOf(makeClip("whole.mp4")).left(3000);
    const QByteArray cutOffPhoto = support::contentOf(makeGeotaggedJpeg("whole.jpg")).left(60);
    for (const QString extension : {"mov", "mxf", "wav", "mp3", "jpg", "heic", "nef", "pdf", "txt"}) {
        // The length is given because the text holds a zero byte, at which the constructor would
        // otherwise stop; 99 repeats make 792 bytes.
        for (const QByteArray& content :
             {QByteArray(), QByteArray("II*\0junk", 8).repeated(99), cutOffMovie, cutOffPhoto}) {
            const QString file = support::makeFile("damaged." + extension, content);
            SCOPED_TRACE(qPrintable(extension + ' ' + QString::number(content.size())));
            EXPECT_FALSE(DXMetadataExtractor::mediaInfoFromFile(file));
            EXPECT_FALSE(DXMetadataExtractor::XMPFromFile(file));
            EXPECT_FALSE(DXMediaInfo::mediaInfoForFCPXWithPath(file));
        }
    }
    // An R3D file made without content still gives a map, though an empty one, while clip.mov
    // gives nothing at all.
    EXPECT_EQ(DXMetadataExtractor::redMediaInfoFromFile(support::makeFile("clip.R3D")), QVariantMap());
    EXPECT_FALSE(DXMetadataExtractor::redMediaInfoFromFile("clip.mov"));
}

TEST(FileTypes, ClassifiesInAnyCaseAndDescribesLowerCaseOnly)
{
    const QList<std::pair<QString, MediaType>> cases{{"Mov", MediaType::Video},    {"WAV", MediaType::Audio},
                                                     {"cr3", MediaType::Image},    {"pdf", MediaType::Document},
                                                     {"fcpxml", MediaType::Extra}, {"", MediaType::Extra}};
    for (const auto& [extension, type] : cases)
        EXPECT_EQ(filetypes::typeOfExtension(extension), type) << qPrintable(extension);
    EXPECT_EQ(filetypes::description("xmp"), "XMP metadata");
    // Unlike typeOfExtension, description does not fold case, so callers have to pass lower case
    // to get a text.
    EXPECT_EQ(filetypes::description("MOV"), "");
}

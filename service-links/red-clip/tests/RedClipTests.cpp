/*
 * Tests DXR3DClip against a fake decoder with fixed facts and flat colours, so neither RED's
 * libraries nor footage is needed. flatClip() installs that decoder for the whole process and
 * nothing takes it out again, so the test without a decoder has to run before the others.
 */
#include "service-links/red-clip/DXR3DClip.h"
#include "tests/support/TestSupport.h"

#include <QImage>

namespace {

/// A 4K clip at 29.97 whose red, green and blue planes are flat.
class FlatClip final : public red::OpenClip {
public:
    red::ClipFacts facts() const override
    {
        // The empty REDCODE brings out the fallback name, and the preference of 0 picks the edge
        // timecode as the start.
        const QVariantMap metadata{{"REDCODE", ""},
                                   {"resolution_format_name", "4K"},
                                   {"dropped_frame_count", 1},
                                   {"samplerate", 48000},
                                   {"user_timecode_preference", 0},
                                   {"start_absolute_timecode", "14:00:00:00"},
                                   {"start_edge_timecode", "01:00:00;00"}};
        return {1, 1799, {4096, 2160}, 2, 0, 29.97F, 29.97F, metadata};
    }

    QString timecode(red::TimecodeTrack, qint64 frame) const override { return QString::number(frame); }

    bool decode(qint64 frame, red::DecodeMode, QSize, std::span<quint16> planes) override
    {
        // The division gives 0, 1 and 2 for the three planes, hence 1000, 2000 and 3000.
        for (size_t i = 0; i < planes.size(); ++i)
            planes[i] = quint16(1000 * (1 + i / (planes.size() / 3)));
        // Frame 13 lies within the clip, so its failure comes from the decoder and not from the
        // range check.
        return frame != 13;
    }
};

class FlatDecoder final : public red::Decoder {
public:
    int initialize(const QString&) override { return 0; }
    void finalize() override {}
    std::variant<std::unique_ptr<red::OpenClip>, red::LoadStatus> open(const QString&) override
    {
        return std::make_unique<FlatClip>();
    }
};

DXR3DClip flatClip()
{
    red::installDecoder(std::make_unique<FlatDecoder>());
    return DXR3DClip::clipWithFile("/A001.R3D").value();
}

} // namespace

TEST(RedClip, WithoutADecoderNoClipLoads)
{
    EXPECT_NE(DXR3DInitialize(), 0);
    EXPECT_FALSE(DXR3DClip::clipWithFile(support::makeFile("A001.R3D")));
    // The path is checked before the decoder is asked, or this would be NoDecoder.
    EXPECT_EQ(DXR3DClip().Load({}), red::LoadStatus::NoPath);
}

TEST(RedClip, DescribesItselfUntilItIsClosed)
{
    DXR3DClip clip = flatClip();
    const QVariantMap info = clip.mediaInfo().value();
    // 59 seconds of 30 numbers and 29 more make 1799 frames.
    EXPECT_EQ(info["duration"], "00:00:59;29");
    EXPECT_EQ(info["video_codec"], "REDcode 4K");
    EXPECT_EQ(info["video_frame_rate"], "29.97");
    // One hour counts 108000 numbers, less two in each of 54 minutes, as every tenth minute skips
    // none: 107892.
    EXPECT_EQ(info["video_startframe"], 107892);
    EXPECT_EQ(clip.mediaInfoForFCPX().value()["audio"].toList().size(), 2);
    EXPECT_EQ(clip.endAbsoluteTimecode(), "1798");
    EXPECT_EQ(clip.edgeTimecodeAtFrameNumber(1799), "");

    clip.close();
    EXPECT_EQ(clip.width(), 0);
    EXPECT_FALSE(clip.mediaInfo());
}

TEST(RedClip, DecodesAtTheSizeOfTheMode)
{
    using Mode = DXR3DClip::ImageMode;
    DXR3DClip clip = flatClip();
    const QImage image = clip.frameImageAtFrameNumber(0, Mode::Sixteenth);
    ASSERT_EQ(image.size(), QSize(256, 135));
    EXPECT_EQ(image.pixelColor(255, 134).rgba64(), qRgba64(1000, 2000, 3000, 0xffff));
    // No mode has the number 7, so the quarter size applies: 4096 / 4.
    EXPECT_EQ(clip.frameImageAtFrameNumber(0, Mode(7)).width(), 1024);
    EXPECT_TRUE(clip.frameImageAtFrameNumber(13, Mode::Sixteenth).isNull());
    EXPECT_TRUE(clip.frameImageAtFrameNumber(1799, Mode::Sixteenth).isNull());
}

/*
 * Checks timecode labels against known frames, in both directions, and the views of DXTimecode
 * against one another. The cases sit where drop-frame counting changes: the end of the first
 * minute, the tenth minute, the hour and the day.
 */
#include "platform/timecode/DXTimecode.h"
#include "tests/support/TestSupport.h"

TEST(Timecode, LabelsFramesAndReadsThemBack)
{
    const struct {
        float rate;
        std::optional<bool> isDrop;
        qint64 frame;
        const char* text;
    } cases[] = {
        {29.97F, {}, 1799, "00:00:59;29"},    {29.97F, {}, 1800, "00:01:00;02"},    {29.97F, {}, 17982, "00:10:00;00"},
        {29.97F, {}, 2589408, "24:00:00;00"}, {59.94F, {}, 3600, "00:01:00;04"},    {59.94F, {}, 215784, "01:00:00;00"},
        {23.976F, {}, 86400, "01:00:00:00"},  {29.97F, false, 1800, "00:01:00:00"}, {30, true, 1800, "00:01:00;00"},
    };
    // Where no drop mode is given, the rate decides. At 30 a forced drop mode changes only the
    // separator, since that rate skips no labels.
    for (const auto& each : cases) {
        EXPECT_EQ(DXTimecode::timecodeWithFrameRate(each.rate, each.frame, each.isDrop).timeCodeString(), each.text);
        EXPECT_EQ(timecode::frameOfText(QString(each.text), each.rate), each.frame) << each.text;
    }
    // Three fields are no timecode, so the answer is 0.
    EXPECT_EQ(timecode::frameOfText(u"01:00:00", 25), 0);
}

TEST(Timecode, DropFrameNeverUsesASkippedLabel)
{
    for (const double rate : {29.97, 59.94}) {
        const auto counting = timecode::Counting::forRate(rate, true);
        // This covers over two hours at 29.97 and just over one at 59.94, so each kind of minute
        // occurs many times.
        for (qint64 frame = 0; frame < 230'000; ++frame) {
            const timecode::Fields fields = timecode::fieldsOfFrame(frame, counting);
            ASSERT_FALSE(fields.seconds == 0 && fields.minutes % 10 != 0 && fields.frames < counting.droppedPerMinute);
            // The way back must give the same frame, which also shows that no two frames share a
            // label.
            ASSERT_EQ(timecode::frameOfFields(fields, counting), frame);
        }
    }
}

TEST(Timecode, KeepsItsViewsInStep)
{
    EXPECT_EQ(DXTimecode::fromTimeValue(29.97F, 30000, 1001).timeCodeString(), "00:00:00;01");
    EXPECT_EQ(DXTimecode::fromTimeValue(25, 600, -600).frameNumber(), 0);
    // The scale is 2398 and the rate counts as 23.98; the quotient falls just short of 100 and is
    // cut.
    EXPECT_EQ(DXTimecode::timecodeWithFrameRate(23.976F, 1).timeValue(), 99);
    EXPECT_EQ(DXTimecode::timecodeWithFrameRate(29.97F, -5).timeCodeString(), "00:00:00;00");
    EXPECT_EQ(DXTimecode::timecodeWithFrameRate(0, 7).timeString(), "00:00:00.00");
    EXPECT_EQ(DXTimecode::timecodeWithFrameRate(59.94F, 59).timeString(), "00:00:00.98");
    EXPECT_EQ(DXTimecode::timecodeWithFrameRate(240, 239).timeString(), "00:00:00.99");
    // Ten minutes skip 9 * 2 labels: 18000 - 18 is 17982, and half a second adds 15 frames.
    EXPECT_EQ(DXTimecode::fromClockTime(29.97F, 0, 10, 0, 0.5, true).frameNumber(), 17982 + 15);
}

TEST(Timecode, WritesEachFieldAsTwoDigitsOrMore)
{
    const struct {
        timecode::Fields fields;
        bool isDrop;
        const char* text;
    } cases[] = {
        {{0, 0, 0, 0}, false, "00:00:00:00"},     {{1, 2, 3, 4}, true, "01:02:03;04"},
        {{23, 59, 59, 29}, false, "23:59:59:29"}, {{100, 10, 9, 119}, false, "100:10:09:119"},
        {{-1, -12, 0, 5}, false, "-1:-12:00:05"}, {{123456, 0, 0, 1}, true, "123456:00:00;01"},
    };
    for (const auto& each : cases)
        EXPECT_EQ(timecode::format(each.fields, each.isDrop), each.text);
}

/*
 * Checks that stored preferences read back as usable values, that encoder settings map to the
 * right modes, that an editor is launched with exact arguments, and that dates and texts come out
 * as expected. Each test stores values first and then reads them through the functions the app
 * uses. The exact date texts need an English (US) locale.
 */
#include "app/Utils/Preferences.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/EncoderPreferences.h"
#include "app/Utils/TextUtilities.h"
#include "platform/desktop/Editors.h"
#include "service-links/request/SharedPreferences.h"
#include "tests/windows/WindowTest.h"

using namespace preferences;

namespace {

using Preferences = support::WindowTest;

TEST_F(Preferences, OddValuesReadAsSoundOnesAndAProfileOverrides)
{
    int changes = 0;
    audioVolume.changed.observe(nullptr, [&] { ++changes; });
    audioVolume.set(7);
    // 7 already reads as 1, so only one of the two writes may notify.
    audioVolume.set(1);
    EXPECT_EQ(audioVolume(), 1.0);
    EXPECT_EQ(changes, 1);

    fcpxXMLVersion.set("1.9");
    EXPECT_EQ(fcpxXMLVersion(), "1.6");
    searchItemsCountForPageMode.set(6);
    EXPECT_EQ(searchItemsCountForPage(), 100);
    setShowEventInSidebar(EventType::Trash, false);
    setShowEventInSidebar(EventType::Map, false);
    // Trash shows even when switched off, while Map obeys the setting.
    EXPECT_TRUE(showEventInSidebar(EventType::Trash) && !showEventInSidebar(EventType::Map));

    videoPlayerTimeDisplayMode.set(2);
    // The profile's fixed value wins over the 2 that the user stored under the same key.
    AppProfile::current().fixedPreferences.insert(videoPlayerTimeDisplayMode.key(), 1);
    EXPECT_EQ(videoPlayerTimeDisplayMode(), 1);
}

TEST_F(Preferences, EncoderModesFollowWhatTheSharedFileHolds)
{
    // Each row stores one value in the shared settings and asks the matching function for its
    // mode. A later row overwrites the key of an earlier one, so the mode is read right after the
    // write.
    const struct {
        const char* key;
        int stored;
        int (*mode)();
        int expected;
    } cases[] = {
        {"lowres_width", 4096, lowresResolutionMode, 0},
        {"lowres_width", 700, lowresResolutionMode, 3},
        {"lowres_width", 320, lowresResolutionMode, 2},
        {"lowres_video_bitrate", 300000, lowresVideoBitrateMode, 1},
        {"lowres_video_bitrate", 20000000, lowresVideoBitrateMode, 2},
        {"lowres_audio_bitrate", 0, lowresAudioBitrateMode, 5},
        {"lowres_audio_bitrate", 320000, lowresAudioBitrateMode, 1},
    };
    for (const auto& one : cases) {
        ASSERT_OK(sharedPreferences::settings().setValue(one.key, one.stored));
        EXPECT_EQ(one.mode(), one.expected) << one.key << " " << one.stored;
    }
    ASSERT_OK(sharedPreferences::settings().setValue("lowres_width", 480));
    // Only the width was stored here; loading has to bring the height in line, 360 for 480.
    loadPreference();
    EXPECT_EQ(sharedPreferences::integer("lowres_height"), 360);
}

TEST_F(Preferences, AnEditorIsItsCommandAndNeverMeetsAShell)
{
    EXPECT_TRUE(desktop::openInEditor(desktop::kFinalCutProX, "/a.fcpxml").error().isNotFound());
    ASSERT_OK(desktop::setEditor(desktop::kFinalCutProX, {R"("/opt/my editor" --import)", "10.10"}));
    // The quoted part of the command stays one program name, and the path arrives as one last
    // argument. Its blank, semicolon and `$(c)` would be split or run if a shell read them.
    ASSERT_OK(desktop::openInEditor(desktop::kFinalCutProX, "/tmp/a b; $(c).fcpxml"));
    EXPECT_EQ(desktopSession.launched.value(0).program, "/opt/my editor");
    EXPECT_THAT(desktopSession.launched.value(0).arguments, testing::ElementsAre("--import", "/tmp/a b; $(c).fcpxml"));
    EXPECT_TRUE(desktop::isAvailableFCPVersionForFCPXML_1_9());
}

TEST_F(Preferences, DatesAndTextsReadAsTheLocaleHasThem)
{
    // The digits are read as local time and shown as local time, so the result doesn't shift with
    // the time zone. The last three digits are dropped.
    EXPECT_EQ(dateString(20240304140509123), "Mar 4, 2024 2:05:09 PM");
    EXPECT_EQ(dateString(2024), "2024");
    EXPECT_EQ(absoluteStringFromDate({}), "");
    EXPECT_EQ(uniqueStringComponentsWithSeparated("a,b,a,c", ","), "b,a,c");
    EXPECT_TRUE(isIPAddress("192.168.0.255") && !isIPAddress("192.168.0.256") && !isIPAddress("1.2.3.4\n"));
    EXPECT_TRUE(isValidMetaKey("Client_2") && !isValidMetaKey("a.b") && !isValidMetaKey("2nd"));
}

} // namespace

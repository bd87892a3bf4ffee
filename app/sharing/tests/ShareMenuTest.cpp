/*
 * Takes sharing by mail and by YouTube from the menu or the service call to what arrives at the
 * other end: requests at a local YouTube server, or the arguments of a launched mail program.
 * `fillSheet` brings the upload sheet to the point of being signed in with a title; the tests then
 * set how the server misbehaves and click Upload, in that order, since the switches must be set
 * before the transfer starts. A `QPointer` holds the sheet, and its turning null shows that the
 * sheet is gone.
 */
#include "app/sharing/DXSharingService.h"
#include "app/sharing/tests/SharingTest.h"
#include "app/sharing/tests/StandIns.h"
#include "app/sharing/youtube/DXYouTubeViewController.h"
#include "controls/DXViewAnimation.h"
#include "platform/Json.h"
#include "tests/media/TestMedia.h"

using namespace sharing;
using namespace support;

namespace {

class ShareMenu : public SharingTest {
protected:
    /// Signs in on the sheet that is opening, and fills it in.
    Sheet* fillSheet()
    {
        auto* sheet = waitForWindow<DXYouTubeViewController>();
        click(sheet, "Sign In with Google…");
        // Following the redirects delivers the sign-in code to the address that the request named.
        // The email can appear only after that.
        standin::browse(takeOpenedURL());
        EXPECT_TRUE(shows(sheet, "ann@example.com"));
        settle();
        // Being signed in is not enough while the title is empty.
        EXPECT_FALSE(findControl(sheet, "Upload")->isEnabled());
        fill(sheet, "Title", "Harbour & dawn");
        return sheet;
    }

    standin::YouTube youTube;
};

TEST_F(ShareMenu, YouTubeTakesH264WithTitleDescriptionAndPrivacy)
{
    const QString clip = testmedia::makeClip("Harbour.mov");
    catalog().importFiles({clip, testmedia::makeClip("Master.mov", {.codec = testmedia::Codec::ProRes})});
    showProject();
    // Row 1 is the ProRes clip. It bars YouTube alone and also beside a clip that would be
    // accepted, while mail stays enabled.
    for (const QList<int>& refused : {QList{1}, QList{0, 1}}) {
        select(refused);
        EXPECT_TRUE(commands::state(CommandId::ShareMail).enabled);
        EXPECT_FALSE(commands::state(CommandId::ShareYoutube).enabled);
    }
    select({0});
    choose("YouTube…");

    QPointer sheet = fillSheet();
    findControl<QPlainTextEdit>(sheet)->setPlainText("First cut.\nNo grade yet.");
    findControl<QComboBox>(sheet)->setCurrentText("Unlisted");
    savePicture(sheet, "sharing-youtube");
    // The first transfer keeps half of the clip and ends in 503, so `bytes` equals the file below
    // only if the second one starts where the first broke off.
    youTube.losesSecondHalf = true;
    click(sheet, "Upload");
    ASSERT_TRUE(waitUntil([&] { return !sheet; }));
    EXPECT_TRUE(presenter.alerts.isEmpty());
    EXPECT_EQ(json::serialize(youTube.video.get()),
              R"({"snippet":{"description":"First cut.\nNo grade yet.","title":"Harbour & dawn"},)"
              R"("status":{"privacyStatus":"Unlisted"}})");
    EXPECT_EQ(youTube.contentType.get(), "video/quicktime");
    EXPECT_TRUE(youTube.bytes.get() == contentOf(clip));
}

TEST_F(ShareMenu, AYouTubeUploadStopsOnlyWhenConfirmedAndAMissingFileIsExplained)
{
    const QString clip = makeFile("clip.mp4");
    app().find<DXSharingService>()->shareYoutube(clip);
    QPointer sheet = fillSheet();
    // Every transfer now ends in 503. The waits between retries add up to 31 seconds, which keeps
    // the upload running while the test cancels it.
    youTube.isOverloaded = true;
    const QLineEdit* title = findControl<QLineEdit>(sheet, "Title");
    click(sheet, "Upload");
    EXPECT_TRUE(title->isVisible() && DXViewAnimation::isAnimating()) << "The set-up fades out before the transfer";
    ASSERT_TRUE(shows(sheet, " / "));
    ASSERT_TRUE(waitUntil([] { return !DXViewAnimation::isAnimating(); }));
    EXPECT_FALSE(title->isVisible());
    savePicture(sheet, "sharing-youtube-progress");
    // No description was entered, so the key is absent rather than empty. Progress is reported
    // only after the video was announced, so `video` is already filled.
    EXPECT_FALSE(youTube.video.get()["snippet"].toMap().contains("description"));
    presenter.willAnswer(AlertButton::Cancel);
    click(sheet, "Cancel");
    presenter.takeAlert();
    EXPECT_TRUE(sheet->isVisible());
    click(sheet, "Cancel");
    presenter.takeAlert();
    ASSERT_TRUE(waitUntil([&] { return !sheet; }));
    settle();

    // The file is opened before any request is made, so the overload that is still set plays no
    // part here.
    app().find<DXSharingService>()->shareYoutube(scratchPath("gone.mp4"));
    sheet = waitForWindow<DXYouTubeViewController>();
    fill(sheet, "Title", "Still signed in");
    click(sheet, "Upload");
    EXPECT_TRUE(presenter.takeAlert().startsWith(LocalizedString("share.youtube.filenotfound", "gone.mp4")));
}

TEST_F(ShareMenu, MailTakesUpToFiveFilesAndLeavesOutTheExcludedKinds)
{
    EXPECT_FALSE(DXSharingService::canShareMail({}));
    EXPECT_FALSE(DXSharingService::canShareMail({"/a.VOB"}));
    EXPECT_TRUE(DXSharingService::canShareMail(QStringList(5, "/a.mov")));
    EXPECT_FALSE(DXSharingService::canShareMail(QStringList(6, "/a.mov")));

    const QString movie = store("/Media/Master/a.mov");
    store("/Media/Master/b.R3D");
    catalog().addAssets({{{"name", "a"}, {"masterpath", "/Media/Master/a.mov"}},
                         {{"name", "b"}, {"masterpath", "/Media/Master/b.R3D"}}});
    showProject();
    select({0, 1});
    // The R3D file causes the alert and is dropped; the mail still goes out with the other one.
    choose("Mail…");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("share.cannot.share.supported.file"));
    ASSERT_TRUE(waitUntil([&] { return !desktopSession.launched.isEmpty(); }));
    EXPECT_EQ(desktopSession.launched[0].arguments, (QStringList{"--utf8", "--attach", movie}));
}

} // namespace

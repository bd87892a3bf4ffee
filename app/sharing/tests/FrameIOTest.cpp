#include "app/PreferencesWindow.h"
#include "app/downloads/queue/TransferListView.h"
#include "app/sharing/DXSharingService.h"
#include "app/sharing/SharingSettings.h"
#include "app/sharing/frameio/AssetSubmission.h"
#include "app/sharing/frameio/DXFrameIOAPI.h"
#include "app/sharing/frameio/DXFrameIOManager.h"
#include "app/sharing/frameio/DXFrameioUploadPanel.h"
#include "app/sharing/frameio/DestinationTree.h"
#include "app/sharing/frameio/UploadAssetList.h"
#include "app/sharing/oauth/SignInSheet.h"
#include "app/sharing/tests/SharingTest.h"
#include "app/sharing/tests/StandIns.h"
#include "catalog-client/core/AssetAnnotations.h"
#include "catalog-client/core/AssetOperations.h"
#include "catalog-client/core/DXAnnotation.h"
#include "catalog-client/core/DXCorvixUtil.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/credentials/CredentialStore.h"
#include "tests/media/TestMedia.h"

#include <csignal>

using namespace sharing;
using namespace support;
using client::AssetPtr;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

class FrameIO : public SharingTest {
protected:
    // Quits while `service` still exists, since the fixture's members are destroyed after
    // `TearDown`. Uploads still running would otherwise lose their server.
    void TearDown() override { quit(); }

    DXFrameIOUploader& uploader() const { return app().find<DXSharingService>()->uploader(); }
    UploadList unfinished() const { return required(uploader().getUploadAssets()); }

    // The default preview has ten bytes, which the tests below see arrive as three parts: 012, 345
    // and 6789, the last one taking the remainder.
    AssetPtr addClip(const QString& name, const QByteArray& preview = "0123456789") const
    {
        const QString path = "/Media/Preview/" + name + ".mp4";
        store(path, preview);
        return catalog().addAsset({{"name", name}, {"haspreview", true}, {"previewpath", path}});
    }

    static void annotate(const AssetPtr& asset, qint64 frame, const QString& comment)
    {
        const auto annotation = std::make_shared<client::DXAnnotation>(
            client::DXAnnotation{.assetID = asset->id(), .startFrame = frame, .comment = comment});
        required(client::AssetAnnotations(asset).createAnnotations({annotation}));
    }

    // Submits straight to the folder "dailies", without the upload panel.
    void queue(const AssetPtr& asset) const { required(AssetSubmission(asset).run(uploader(), "dailies")); }

    bool completes(int count) const
    {
        return waitUntil([&] { return required(uploader().getUploadCompletedAssets()).size() == count; });
    }

    // Looks at the first unfinished upload. While there is none, `value(0)` gives an empty one, so
    // the wait simply goes on.
    bool failsWith(const QString& message) const
    {
        return waitUntil([&] { return unfinished().value(0).errorMessage.contains(message); });
    }

    /// Shares the rows and picks the folder "Dailies".
    DXFrameioUploadPanel* openPanel(const QList<int>& rows)
    {
        showProject();
        select(rows);
        runCommand(CommandId::ShareFrameio);
        auto* panel = waitForWindow<DXFrameioUploadPanel>();
        QTreeView* tree = findControl<QTreeView>(panel, "Destination");
        const QAbstractItemModel& model = *tree->model();
        // The first project of the first team. The index is looked up anew on every call, because
        // the rows arrive from the service while the test waits.
        const auto project = [&] { return model.index(0, 0, model.index(0, 0)); };
        EXPECT_TRUE(waitUntil([&] { return project().isValid() && model.rowCount(project()) == 1; }));
        // No folder is chosen yet, so there is nowhere to upload to.
        EXPECT_FALSE(findControl(panel, "Upload")->isEnabled());
        tree->expand(project());
        tree->setCurrentIndex(model.index(0, 0, project()));
        return panel;
    }

    /// Without a display, closing a menu deactivates the application, and so closes the popover too.
    TransferListView* openMonitor(const QString& summary)
    {
        // Lets a popover that is about to close do so first. Otherwise it would count as shown,
        // and the command would not be run.
        QCoreApplication::processEvents();
        if (!app().find<DXSharingService>()->monitor().isShowFrameIOMonitor())
            runCommand(CommandId::ShowFrameioUploadMonitor);
        auto* list = findControl<TransferListView>(&window());
        if (!list || !shows(list, summary))
            throw std::runtime_error("The monitor does not say " + summary.toStdString());
        return list;
    }

    static void chooseInPopup(const QString& title)
    {
        // The menu must be open already. A failed ASSERT leaves just this helper, and the calling
        // test goes on.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        QAction* item = findMenuItem(menu, title);
        ASSERT_TRUE(item && item->isEnabled()) << qPrintable(title);
        // The menu is closed before the action runs, so that it is not still the active popup when
        // the action opens a window or an alert.
        menu->close();
        item->trigger();
    }

    static void chooseForRow(TransferListView* monitor, int row, const QString& title)
    {
        auto* list = findControl<QListView>(monitor);
        // Stands for a right click in the middle of the row, from which the list can tell which
        // upload is meant.
        emit list->customContextMenuRequested(list->visualRect(list->model()->index(row, 0)).center());
        chooseInPopup(title);
    }

    standin::FrameIO service;
};

TEST_F(FrameIO, SignInGoesThroughPort5001AndSignOutEndsIt)
{
    auto* settings = PreferencesWindow::open(app().preferencePanes(), &window());
    settings->showPane(PanePlace::Sharing);
    click(settings, "Sign In…");
    auto* sheet = waitForWindow<SignInSheet>();
    const QString page = takeOpenedURL();
    const QUrlQuery query(QUrl(page).query());
    EXPECT_EQ(query.queryItemValue("redirect_uri", QUrl::FullyDecoded), "http://127.0.0.1:5001/callback");

    // This state is the right one, so the two 404 answers come from the address alone: once the
    // path is wrong, once the host name, although `localhost` reaches the same server.
    const QString answer = "?code=stolen&state=" + query.queryItemValue("state");
    EXPECT_EQ(standin::browse("http://127.0.0.1:5001/x/callback" + answer), 404);
    EXPECT_EQ(standin::browse("http://localhost:5001/callback" + answer), 404);
    // Now the address is right and the state is wrong. The sheet must say so, and the code must
    // not be traded for tokens.
    standin::browse("http://127.0.0.1:5001/callback?code=stolen&state=forged");
    EXPECT_TRUE(shows(sheet, "does not belong"));
    savePicture(sheet, "sharing-sign-in");
    // Gives a wrongly sent token request the time to show up before the check that there was none.
    settle();
    EXPECT_THAT(service.requests("POST"), ElementsAre());

    // The same page still works, because a wrong state does not use up the expected one.
    EXPECT_EQ(standin::browse(page), 200);
    ASSERT_TRUE(shows(settings, "ann@example.com"));
    savePicture(settings, "sharing-preferences");
    DXFrameIOManager& manager = DXFrameIOManager::sharedManager();
    ASSERT_OK(await([&](auto done) { manager.loadFrameIO(nullptr, done); }));
    EXPECT_EQ(manager.teams().value(0)->projects.value(0)->name(), "Film");

    // Read before the sign-out, as the ID is needed afterwards to look for the tokens in the
    // credential store.
    const QString accountID = preferences::frameIOAccountID();
    click(settings, "Sign Out");
    EXPECT_TRUE(shows(settings, "Not signed in"));
    // Sign-out deletes the tokens in the background.
    settle();
    EXPECT_EQ(errorCode(DXFrameIOAPI::getMe()), -1);
    // The asset ID is empty too, but the missing account is what gets reported.
    EXPECT_EQ(errorCode(DXFrameIOAPI::deleteWithAssetID({})), -1);
    EXPECT_FALSE(manager.me() || !manager.teams().isEmpty());
    EXPECT_FALSE(required(credentials::find("OAuth2 : frame.io", accountID)));
}

TEST_F(FrameIO, SaysWhatIsMissingBeforeSharing)
{
    addClip("Take");
    // This asset names a preview whose file does not exist. Alone it leaves the command disabled,
    // but together with a clip that has its file the command can run.
    catalog().addAsset({{"name", "Without"}, {"haspreview", true}, {"previewpath", "/Media/Preview/gone.mp4"}});
    showProject();
    select({1});
    EXPECT_FALSE(commands::state(CommandId::ShareFrameio).enabled);
    select({0, 1});
    runCommand(CommandId::ShareFrameio);
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("share.frameio.need.oauth"));
    // The user is still not signed in, yet the alert is now about the network, so that check comes
    // first.
    setOnline(false);
    runCommand(CommandId::ShareFrameio);
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("share.frameio.internet.not.available"));

    // Without a client ID the sheet explains what is missing and must not send the user to the
    // browser.
    preferences::frameIOClientID.remove();
    DXFrameIOManager::sharedManager().signInSheetModalForWindow(&window());
    EXPECT_TRUE(shows(waitForWindow<SignInSheet>(), "client ID and client secret"));
    EXPECT_TRUE(desktopSession.launched.isEmpty());
}

TEST_F(FrameIO, TokensAreRefreshedOnceWhenTheyRunOutOrAreRejected)
{
    service.signIn();
    OAuthAccount account = *DXFrameIOAPI::oauth().signedAccount();
    // An expiry one minute in the past makes the next request refresh the token first.
    account.expiresAt = Clock::now().addSecs(-60);
    ASSERT_OK(DXFrameIOAPI::oauth().saveSignedAccount(account));
    // Four requests find the same expired token at once. One of them refreshes it while the others
    // wait, and then they use the new one.
    for (int call = 0; call < 4; ++call)
        dispatch::background([] { EXPECT_OK(DXFrameIOAPI::getTeams()); });
    settle();
    // One request from the sign-in and one refresh for all four calls.
    EXPECT_EQ(service.requests("POST /oauth2/token").size(), 2);

    // By its expiry time this token is still good, so the service's rejection is what has to cause
    // the third request. The caller notices nothing of it.
    service.revokeAccessToken();
    EXPECT_OK(DXFrameIOAPI::getMe());
    EXPECT_EQ(service.requests("POST /oauth2/token").size(), 3);

    EXPECT_EQ(DXFrameIOAPI::getProjectByID("unknown").error().description, "HTTP Error: 404");
    // Input that cannot work has codes of its own: -2 for an empty ID or a reply without upload
    // addresses, -3 for a file that does not exist.
    EXPECT_EQ(errorCode(DXFrameIOAPI::getAssetByID({})), -2);
    EXPECT_EQ(errorCode(DXFrameIOAPI::createVideoFileAssetWithParent("dailies", "a", scratchPath("gone"))), -3);
    EXPECT_EQ(errorCode(uploader().addAssetInQueue({{"id", "no-addresses"}}, makeFile("a.mp4"), {})), -2);
}

TEST_F(FrameIO, APreviewGoesInPartsWithItsAnnotationsAsComments)
{
    service.signIn();
    const AssetPtr asset = addClip("Take");
    // This row is shared as well, but has nothing to send, so one completed upload is expected
    // from two selected rows.
    catalog().addAsset({{"name", "Without a preview"}});
    annotate(asset, 12, "Größer, bitte");
    // An annotation without text must not become a comment.
    annotate(asset, 20, "");

    // The pointer turns null when the panel is deleted, which shows that it closed by itself after
    // the upload was accepted.
    QPointer panel = openPanel({0, 1});
    click(panel, "Upload");
    ASSERT_TRUE(waitUntil([&] { return !panel; }));
    Clock::advance(5s);
    ASSERT_TRUE(completes(1));
    EXPECT_THAT(service.files.get(), ElementsAre("dailies/Take.mp4 10"));
    // The parts may arrive in any order, so their order is not compared.
    EXPECT_THAT(service.parts.get(), UnorderedElementsAre("file1/0=012", "file1/1=345", "file1/2=6789"));
    EXPECT_THAT(service.comments.get(), ElementsAre("file1@12 Größer, bitte"));
    EXPECT_EQ(stored(asset)->frameioID(), "file1");

    select({0});
    runCommand(CommandId::OpenInFrameIO);
    EXPECT_EQ(takeOpenedURL(), "https://app.frame.io/player/file1");

    // The asset has a remote ID by now, so sharing it again asks first. The answer must be set
    // before the click that brings up the alert, and after Cancel the service still has one file.
    presenter.willAnswer(AlertButton::Cancel);
    click(openPanel({0}), "Upload");
    EXPECT_TRUE(presenter.takeAlert().contains("already"));
    settle();
    EXPECT_EQ(service.files.get().size(), 1);
}

TEST_F(FrameIO, AnotherTryRepeatsOnlyWhatFailed)
{
    service.signIn();
    const AssetPtr asset = addClip("Harbour at dawn");
    annotate(asset, 1, "one");
    annotate(asset, 2, "two");
    addClip("Interview");
    // Either clip may become file1, so both are set to fail. Just the clip with annotations sends
    // comments, so one failure is expected.
    for (const QString file : {"file1", "file2"})
        service.failOnce("POST /v2/assets/" + file + "/comments");

    QPointer panel = openPanel({0, 1});
    savePicture(panel, "sharing-upload-panel");
    click(panel, "Upload");
    EXPECT_TRUE(presenter.takeAlert().startsWith("1 asset could not"));
    auto* list = findControl<UploadAssetList>(panel);
    // The clip that went through has left the list, and the failed one stays for another try.
    ASSERT_EQ(list->assets().size(), 1);
    list->selectAll();
    EXPECT_TRUE(shows(panel, "HTTP Error: 500"));

    click(panel, "Upload");
    ASSERT_TRUE(waitUntil([&] { return !panel; }));
    // Two files for two clips: the second try did not create the file again. Each of the two
    // annotations is there once.
    EXPECT_EQ(service.files.get().size(), 2);
    EXPECT_EQ(service.comments.get().size(), 2);

    panel = openPanel({0});
    list = findControl<UploadAssetList>(panel);
    list->selectAll();
    // Stands for a right click on the list. Removing its last entry brings an alert and closes the
    // panel.
    emit list->menuRequested(panel->geometry().center());
    chooseInPopup("Remove from List");
    EXPECT_EQ(presenter.takeAlert(), LocalizedString("share.frameio.all.uploaditems.removed"));
    EXPECT_TRUE(waitUntil([&] { return !panel; }));
}

TEST_F(FrameIO, AKilledProgramDoesNotResendFinishedParts)
{
    service.signIn();
    preferences::frameIOUploadQueueSizeMode.set(0);
    // The second part is received but never answered, so the program is killed while waiting for
    // its confirmation.
    service.answerPart("file1/1", standin::FrameIO::kHold);
    const AssetPtr asset = addClip("Take");
    // The path is taken while the catalog is open, since the application quits on the next line.
    const QString preview = catalog().library()->packageFolder() + asset->previewPath();
    quit();
    const QVariant reply = required(DXFrameIOAPI::createVideoFileAssetWithParent("dailies", "Take.mp4", preview));
    // This uploader is not started and just writes the job into the database, so the sending is
    // left to the program launched below. The application has quit by now and cannot take up the
    // job itself.
    ASSERT_OK(
        DXFrameIOUploader(client::DXCorvixUtil::frameioJobDBPath(), 1).addAssetInQueue(reply.toMap(), preview, {}));

    const auto program = required(Process::start({folders::program("TrovaneDesk")}));
    ASSERT_TRUE(waitUntil([&] { return service.parts.get().size() == 2; }, 120s));
    // SIGKILL cannot be caught, so the program has no chance to save anything. What the restart
    // knows must already be in the database.
    program->sendSignal(SIGKILL);
    ASSERT_TRUE(program->wait(30s));

    service.answerPart("file1/1", 200);
    DXFrameIOUploader restarted(client::DXCorvixUtil::frameioJobDBPath(), 1);
    restarted.startService();
    ASSERT_TRUE(waitUntil([&] { return required(restarted.getUploadAssets()).isEmpty(); }));
    // 012 was confirmed and is not sent again. 345 had arrived without an answer, so it is sent
    // twice, and 6789 follows for the first time.
    EXPECT_THAT(service.parts.get(), ElementsAre("file1/0=012", "file1/1=345", "file1/1=345", "file1/2=6789"));
}

TEST_F(FrameIO, AnOfflinePartResumesByItselfAndA500WaitsForRetry)
{
    service.signIn();
    preferences::frameIOUploadQueueSizeMode.set(0);
    service.answerPart("file1/1", 500);
    service.setStorageRunning(false);
    setOnline(false);
    queue(addClip("Take"));
    uploader().startService();
    ASSERT_TRUE(failsWith("No internet connection"));
    settle();

    // The storage has to run before the network returns, because that is what resumes the upload
    // without a retry.
    service.setStorageRunning(true);
    setOnline(true);
    ASSERT_TRUE(failsWith("HTTP Error: 500"));
    // The part would succeed from here on. Going offline and online again must still not resend
    // it, as an HTTP error waits for the user.
    service.answerPart("file1/1", 200);
    setOnline(false);
    setOnline(true);
    settle();
    // The three are 012, the refused 345 and 6789: a refused part does not keep the later one from
    // being sent.
    EXPECT_EQ(service.parts.get().size(), 3);
    EXPECT_EQ(unfinished().value(0).status, UploadStatus::Failed);
    EXPECT_FALSE(required(uploader().retryUploadWithAssetID("file9"))); // no such upload
    // An empty ID must match no upload, and must not restart the failed one.
    EXPECT_FALSE(required(uploader().retryUploadWithAssetID({})));
    EXPECT_EQ(unfinished().value(0).status, UploadStatus::Failed);

    chooseForRow(openMonitor("1 in the queue"), 0, "Retry");
    ASSERT_TRUE(completes(1));
    // Retry adds a single request, for the part that was refused.
    EXPECT_THAT(service.parts.get(), ElementsAre("file1/0=012", "file1/1=345", "file1/2=6789", "file1/1=345"));
}

TEST_F(FrameIO, CancelDeletesTheRemoteFileAndOnlyItsOwnID)
{
    service.signIn();
    // The first upload hangs at its last part, and the second fails at its first, so both stay in
    // the queue in different states.
    service.answerPart("file1/2", standin::FrameIO::kHold);
    service.answerPart("file2/0", 500);
    const AssetPtr asset = catalog().importFiles({testmedia::makeClip("Harbour at dawn.mov")}).first();
    // The clip itself serves as the preview, so there is a real video from which a frame size can
    // be read.
    asset->setPreviewPath(asset->masterPath());
    // The same asset is queued twice and becomes file1 and then file2, the ID that it keeps.
    queue(asset);
    queue(asset);
    uploader().startService();

    // Every byte has gone, but the last part is not confirmed.
    ASSERT_TRUE(waitUntil([&] {
        const UploadList uploads = unfinished();
        // Progress counts bytes sent, so it reaches 100 while the upload still waits for its last
        // confirmation.
        return uploads.value(0).progress == 100 && uploads.value(1).status == UploadStatus::Failed;
    }));
    const FrameIOUploadAsset first = unfinished().first();
    EXPECT_EQ(first.status, UploadStatus::Uploading);
    EXPECT_EQ(first.asset.size, QSize(320, 180));
    EXPECT_EQ(first.asset.categoryType, TVPAsset::CategoryType::Project);

    TransferListView* monitor = openMonitor("2 in the queue");
    savePicture(monitor->window(), "sharing-monitor");
    chooseForRow(monitor, 0, "Cancel Upload");
    settle();
    EXPECT_THAT(service.requests("DELETE"), ElementsAre("DELETE /v2/assets/file1"));
    // Cancelling file1 must not clear the asset's ID, which belongs to the other upload.
    EXPECT_EQ(stored(asset)->frameioID(), "file2");

    // Even when the service fails to delete the file, the upload leaves the queue and the asset
    // loses its ID.
    service.failOnce("DELETE");
    click(openMonitor("1 in the queue"), "Actions for all uploads");
    chooseInPopup("Remove Failed Uploads");
    EXPECT_TRUE(waitUntil([&] { return stored(asset)->frameioID().isEmpty(); }));
    EXPECT_TRUE(unfinished().isEmpty());
}

} // namespace

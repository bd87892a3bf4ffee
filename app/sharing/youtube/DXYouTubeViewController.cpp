/*
 * Shows two pages in one sheet, the set-up form and the upload progress, and runs the upload in
 * the background. `accept` switches to the progress page and starts the work with copies of the
 * fields, progress is posted back to the sheet, and `uploaded` closes it and reports an error if
 * there was one. `m_isUploading` decides whether the Upload button may be used and whether
 * cancelling needs a confirmation. Cancelling goes through `m_cancel`, which the background work
 * holds as a copy.
 */
#include "app/sharing/youtube/DXYouTubeViewController.h"

#include "app/Utils/DXAlertBox.h"
#include "app/sharing/oauth/AccountRow.h"
#include "app/sharing/oauth/SignInSheet.h"
#include "app/sharing/youtube/YouTubeService.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXViewAnimation.h"
#include "controls/Figures.h"
#include "controls/Form.h"
#include "controls/Indicators.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

namespace sharing {
namespace {

constexpr int kContentWidth = 460;
constexpr int kLongestTitle = 100; // YouTube's limit
constexpr int kDescriptionLines = 6;
constexpr int kSetupPage = 0;
constexpr int kUploadPage = 1;

} // namespace

DXYouTubeViewController::DXYouTubeViewController(QString videoFilePath)
    : Sheet(LocalizedString("share.youtube.title")), m_videoFilePath(std::move(videoFilePath))
{
    setSubtitle(paths::fileName(m_videoFilePath));
    auto* container = new QWidget;
    auto* pages = new QVBoxLayout(container);
    pages->setContentsMargins({});
    pages->addWidget(m_setupView = makeSetupView());
    pages->addWidget(m_uploadView = makeUploadView());
    body()->addWidget(container);
    m_swap = new ContentSwap(container, [this](int page) {
        m_setupView->setVisible(page == kSetupPage);
        m_uploadView->setVisible(page == kUploadPage);
    });
    addCancelButton();
    // `refreshButtons` uses this pointer, and the signals connected in `makeSetupView` lead there,
    // so no such signal may fire before this line.
    m_uploadButton = addDefaultButton(LocalizedString("share.upload"));
    m_swap->showPage(kSetupPage);
    setContentWidth(kContentWidth);
    refreshButtons();
    m_title->setFocus();
}

DXYouTubeViewController::~DXYouTubeViewController()
{
    // Stops an upload that is still running, however the sheet comes to be destroyed.
    m_cancel.cancel();
}

QWidget* DXYouTubeViewController::makeSetupView()
{
    m_account = new AccountRow(youtube::oauth(), LocalizedString("share.youtube.login"));
    connect(m_account, &AccountRow::accountChanged, this, &DXYouTubeViewController::refreshButtons);
    connect(m_account, &AccountRow::signOutClicked, this, [] { youtube::oauth().signout(); });
    connect(m_account, &AccountRow::signInClicked, this,
            [this] { SignInSheet::signInSheetModalForWindow(youtube::oauth(), this); });

    m_description = new QPlainTextEdit;
    // Tab moves on to the next control instead of being typed into the text.
    m_description->setTabChangesFocus(true);
    m_description->setFixedHeight(kDescriptionLines * fontMetrics().lineSpacing());

    auto* view = new QWidget;
    auto* form = new Form(view);
    form->addControls(LocalizedString("share.account"), {m_account});
    m_title =
        form->addField(LocalizedString("share.youtube.video.title"), {}, LocalizedString("share.youtube.required"));
    m_title->setMaxLength(kLongestTitle);
    connect(m_title, &QLineEdit::textChanged, this, &DXYouTubeViewController::refreshButtons);
    form->addControls(LocalizedString("share.youtube.description"), {m_description});
    // `accept` casts the chosen index to `youtube::Privacy`, so the order here must follow the
    // values of that type. Private is the preset, so a video is not published by oversight.
    m_privacy = form->addChoice(LocalizedString("share.youtube.privacy"),
                                {LocalizedString("share.youtube.public"), LocalizedString("share.youtube.unlisted"),
                                 LocalizedString("share.youtube.private")},
                                static_cast<int>(youtube::Privacy::Private));
    return view;
}

QWidget* DXYouTubeViewController::makeUploadView()
{
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins({});
    column->addWidget(m_bar = new DXSlateAppProgressBar);
    column->addWidget(m_progress = new DXSlateLabel(LocalizedString("share.youtube.connecting"), look::Font::Small,
                                                    DXSlateLabel::Tone::Secondary));
    return view;
}

void DXYouTubeViewController::refreshButtons()
{
    // Has to be called whenever one of these three conditions changes.
    m_uploadButton->setEnabled(!m_isUploading && m_account->isSignedIn() && !m_title->text().isEmpty());
}

void DXYouTubeViewController::accept()
{
    // Set before the refresh, so that a later change of account cannot enable the button again.
    m_isUploading = true;
    refreshButtons();
    m_uploadButton->hide();
    m_swap->showPage(kUploadPage);
    m_bar->setAnimates(true);

    // Copied from the widgets here, because the background work must not read them.
    const youtube::Video video{m_videoFilePath, m_title->text(), m_description->toPlainText(),
                               static_cast<youtube::Privacy>(m_privacy->currentIndex())};
    // Called from the background work, so it posts to the sheet's thread instead of touching
    // widgets.
    const auto progress = [this, recipient = dispatch::Recipient(this)](qint64 sent, qint64 total) {
        recipient.post([=, this] { showProgress(sent, total); });
    };
    dispatch::run(
        this, [video, progress, cancel = m_cancel] { return youtube::insertVideo(video, cancel, progress); },
        std::bind_front(&DXYouTubeViewController::uploaded, this));
}

void DXYouTubeViewController::showProgress(qint64 sent, qint64 total)
{
    // Without the casts the integer division would give 0 until the very end. 512 of 2048 bytes
    // give 0.25, and a total of 0 shows an empty bar.
    m_bar->setFloatValue(total > 0 ? double(sent) / double(total) : 0);
    m_progress->setText(formatText("%@ / %@", fileSizeString(sent), fileSizeString(total)));
}

void DXYouTubeViewController::uploaded(const Result<QString>& videoID)
{
    m_isUploading = false;
    // The sheet closes before the error is shown. The file path is still read below, so `done`
    // must not delete the sheet at once.
    done(Accepted);
    if (videoID)
        return logLine("uploadedVideo.snippet.title : %@", *videoID);
    const Error& error = videoID.error();
    logLine("youtube upload error:%@", error);
    // Errors from opening the file carry this domain and get the message that names the file as
    // not found; others get the general one.
    const bool isAboutFile = error.domain == kPosixErrorDomain;
    DXAlertBox::showError(LocalizedString(isAboutFile ? "share.youtube.filenotfound" : "share.youtube.uploaderror",
                                          paths::fileName(m_videoFilePath)),
                          error);
}

void DXYouTubeViewController::reject()
{
    if (!m_isUploading)
        return done(Accepted);
    // The upload goes on while the question is open, and declining changes nothing.
    DXAlertBox::confirm(LocalizedString("share.youtube.want.cancel"), this, [this] {
        m_cancel.cancel();
        done(Accepted);
    });
}

} // namespace sharing

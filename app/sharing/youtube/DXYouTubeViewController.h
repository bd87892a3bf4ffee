/*
 * Declares the upload sheet, whose widgets are kept as members because the set-up page, the
 * progress page and the buttons are updated from different methods.
 */
#pragma once

#include "controls/Sheet.h"
#include "platform/Dispatch.h"
#include "platform/Result.h"

class ContentSwap;
class DXSlateAppProgressBar;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace sharing {

class AccountRow;

/// The sheet that signs the user in with Google and uploads one video. It always ends with `Accepted`.
class DXYouTubeViewController : public Sheet {
public:
    explicit DXYouTubeViewController(QString videoFilePath);
    ~DXYouTubeViewController() override;

    void accept() override;
    void reject() override;

private:
    QWidget* makeSetupView();
    QWidget* makeUploadView();
    void refreshButtons();
    void showProgress(qint64 sent, qint64 total);
    void uploaded(const Result<QString>& videoID);

    const QString m_videoFilePath;
    // Copies act on the same cancellation, so cancelling this one reaches the background work.
    const CancelToken m_cancel;
    // True from `accept` until `uploaded`. While it is set, `reject` asks before closing.
    bool m_isUploading = false;
    ContentSwap* m_swap;

    QWidget* m_setupView;
    AccountRow* m_account;
    QLineEdit* m_title;
    QPlainTextEdit* m_description;
    QComboBox* m_privacy;
    QPushButton* m_uploadButton;

    QWidget* m_uploadView;
    DXSlateAppProgressBar* m_bar;
    DXSlateLabel* m_progress;
};

} // namespace sharing

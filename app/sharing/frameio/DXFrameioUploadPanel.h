#pragma once

#include "catalog-client/core/Models.h"
#include "controls/Sheet.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Result.h"

namespace sharing {

class AssetSubmission;
class DXFrameIOUploader;
class DestinationTree;
class UploadAssetList;

/// The sheet in which the user picks a place on Frame.io and sends assets there. It ends with `Accepted` once all are
/// queued; after failures it lists only those, for another try.
class DXFrameioUploadPanel : public Sheet {
public:
    /// The work runs on `submissions`, and goes on when the sheet is cancelled.
    DXFrameioUploadPanel(const client::AssetList& assets, const QString& userName, DXFrameIOUploader& uploader,
                         dispatch::Queue& submissions);

    void accept() override;

private:
    void arrange();
    void loadDestinations();
    void upload();
    void submitted(const client::AssetPtr& asset, const Result<>& outcome);
    void finishRun();
    void setRunning(bool isRunning);
    void showProgress();
    void showSelectedFailure();
    void showStatus(const QString& text, bool isFailure = false);

    DXFrameIOUploader& m_uploader;
    dispatch::Queue& m_submissionQueue;
    DestinationTree* m_tree;
    UploadAssetList* m_list;
    DXSlateLabel* m_status;
    QPushButton* m_uploadButton;

    QHash<QString, std::shared_ptr<AssetSubmission>> m_submissions; ///< By asset ID, as are the failures.
    QHash<QString, Error> m_failures;                               ///< Of the last run.
    qsizetype m_waitingCount = 0;
    bool m_hasRun = false;
    Timer m_closing;
};

} // namespace sharing

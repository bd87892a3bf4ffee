#pragma once

#include "app/metadata/basic/JobWatcher.h"
#include "app/metadata/basic/StatusRow.h"

/// The light of a video's preview movie, with the menu that makes, opens and reveals it. Hidden for anything else.
class PreviewStatusView : public StatusRow {
    Q_OBJECT

public:
    explicit PreviewStatusView(JobWatcher& watcher);

private:
    void showStatus(const PreviewStatus& status);
    void previewMenuAction();
    void previewErrorMessageAction();
    void createPreviewAction();

    /// Does `use` if the preview is still there, and else says that it is not.
    void withPreviewFile(std::function<void(const QString& path)> use);

    JobWatcher& m_watcher;
    JobWatcher::Report m_report;
    DXSlateRokButton* m_errorButton;
    DXSlateRokButton* m_menuButton;
};

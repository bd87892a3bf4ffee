#pragma once

#include "catalog-client/core/Models.h"
#include "controls/DXSlateColorView.h"

class DXSlateAppProgressBar;
class DXSlateLabel;
class DXSlateRokButton;

namespace extension {

/// The strip at the top of the window: its buttons, the open library's name, and the progress of downloads and copies.
class NavigationBar : public ControlBar {
public:
    NavigationBar();

    /// Null while none is open.
    void showLibrary(const client::LibraryPtr& library);

    /// While the drop zone is on, its button is the only one.
    void setDropZoneOn(bool on);

    /// The downloads of the current batch: how many there are, and how many of them have started.
    struct DownloadCount {
        qsizetype total = 0;
        qsizetype started = 0;
    };
    void showDownloadProgress(bool show);
    void updateDownload(DownloadCount count, double fractionOfFile);

    void showCopyProgress(bool show);
    void updateCopyProgress(double fraction);

    DXSlateRokButton* const sidebarButton;
    DXSlateRokButton* const librarySelectionButton;
    DXSlateRokButton* const connectToLibraryButton;
    DXSlateRokButton* const titleButton;
    DXSlateRokButton* const downloadListButton;
    DXSlateRokButton* const theCopyListButton;
    DXSlateRokButton* const dropZoneButton;
    DXSlateRokButton* const preferenceButton;

private:
    void setCopying(bool copying);

    DXSlateLabel* m_productName;
    DXSlateLabel* m_downloadMessageField;
    DXSlateAppProgressBar* m_downloadIndicator;
    DXSlateAppProgressBar* m_copyProgressBar;
};

} // namespace extension

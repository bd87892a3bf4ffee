#pragma once

#include "app/import/model/ImportRun.h"
#include "controls/Sheet.h"

class CaptionedBar;
class ContentSwap;
class FilterView;
class OptionRows;
class TransferView;

/// The sheet through which every import of files and folders passes. It scans them, offers filters and options, and
/// shows the run. It is accepted when the run has gone through all its items.
class DXImportOptionPanel : public Sheet {
    Q_OBJECT

public:
    /// The project may be null.
    DXImportOptionPanel(const QStringList& paths, client::LibraryPtr library, const client::ProjectPtr& project);
    ~DXImportOptionPanel() override { m_stopExtracting.cancel(); }

    const ImportOutcome& outcome() const { return m_outcome; }

    /// The import button.
    void accept() override;
    void reject() override;

private:
    /// The content views, of which the sheet shows one at a time.
    enum class Page { Analyzing, Options, Importing };

    bool isLocal() const;
    std::array<QWidget*, 3> views() const;
    QWidget* makeOptionsView(const client::ProjectPtr& project);
    void showView(Page page, const QString& title);
    void contentViewChange(int page);
    void extracting(const QStringList& paths);
    void showScanProgress(const ScanProgress& progress);
    void displayAnalysis();
    void checkImportButton();
    void importConfirmAction();
    void reportObstacle(const ImportObstacle& obstacle);
    void showUnreachable(const FileItemList& files);
    void readyToImport(const ImportRequest& request);
    void endWithMessage(const QString& message);

    const client::LibraryPtr m_library;
    FileScan m_scan;
    ImportOutcome m_outcome;
    CancelToken m_stopExtracting;
    ImportRun* m_run = nullptr;

    ContentSwap* m_swap;
    CaptionedBar* m_analyzingView;
    QWidget* m_optionsView;
    TransferView* m_importingView;
    FilterView* m_filters;
    OptionRows* m_options;
    DXSlateLabel* m_filesToImportField;
    QPushButton* m_checkMediaButton;
    QPushButton* m_importButton;
};

/// What to say when nothing is there, or left, to import.
QString noFileItemsMessage(bool isLocalLibrary);

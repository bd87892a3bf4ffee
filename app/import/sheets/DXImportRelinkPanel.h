/*
 * Declares a sheet that stays open while it works: accepting starts the relinking and leads to a
 * result view instead of closing. The private methods follow the stages of that work, and the
 * fields hold the widgets those stages share.
 */
#pragma once

#include "app/import/model/FileScan.h"
#include "app/import/model/RelinkPlan.h"
#include "controls/Sheet.h"

class DXProgressIndicator;
class DXSlateRelinkTextField;
class QStackedWidget;
class RelinkView;

/// Finds, among chosen files and folders, the moved masters of assets that were imported in place, and points the
/// library at them.
class DXImportRelinkPanel : public Sheet {
    Q_OBJECT

public:
    DXImportRelinkPanel(const QStringList& relinkPaths, client::LibraryPtr library);
    // Covers a sheet that is destroyed without passing through reject().
    ~DXImportRelinkPanel() override { m_stop.cancel(); }

    /// The relink button.
    void accept() override;
    void reject() override;

private:
    QWidget* makeProgressView();
    void showView(QWidget* view);
    void showProgress(const QString& description, const QString& path, qint64 count, qint64 total);
    void searchCandidates(const FileItemList& files);
    void showPlan(RelinkPlan plan);
    void updateButtons();
    void showResult(const RelinkPlan::Progress& result);

    const client::LibraryPtr m_library;
    // Given to the scan, the search and the relinking alike, so one cancel covers whichever is
    // running.
    CancelToken m_stop;
    QStackedWidget* m_views;
    QWidget* m_progressView;
    DXProgressIndicator* m_ring;
    DXSlateLabel* m_percentField;
    DXSlateLabel* m_descriptionField;
    DXSlateLabel* m_pathField;
    DXSlateLabel* m_countField;
    // Null until the search has delivered its plan; plan() may be read only after that.
    RelinkView* m_choices = nullptr;
    DXSlateRelinkTextField* m_sizeDisplay;
    DXSlateLabel* m_messageField;
    QPushButton* m_closeButton;
    QPushButton* m_relinkButton;
};

#pragma once

#include "app/import/model/DXFileAnalysis.h"
#include "controls/Sheet.h"

class DXSlateOutlineView;
class FileCommands;
class FileGrid;
class FileGridModel;
class FileInfoView;
class FileOutlineModel;
class ItemEditors;
class QComboBox;
class QStackedWidget;

/// Reviews the files of an import before it starts: as thumbnails or as an outline, to name, tag and remove them. It
/// changes the analysis in place, and is rejected only when the last file was removed.
class DXImportConfirmPanel : public Sheet {
    Q_OBJECT

public:
    DXImportConfirmPanel(AnalysisPtr analysis, bool isLocalLibrary);

    void accept() override;
    /// Escape keeps the edits too: there is nothing to go back to.
    void reject() override { accept(); }

private:
    enum Mode { Thumbnails, Outline };

    QLayout* makeTopRow();
    QWidget* makeListPane();
    QWidget* makeInfoPane();
    void showMode(int mode);
    void loadGrid();
    QList<ScannedItem> selectedItems() const;
    void selectionChanged();
    void removeSelection();

    const AnalysisPtr m_analysis;
    FileCommands* m_commands;
    QStackedWidget* m_lists;
    FileGrid* m_grid;
    FileGridModel* m_gridModel;
    DXSlateOutlineView* m_outline;
    FileOutlineModel* m_outlineModel;
    QComboBox* m_kindPopup;
    QWidget* m_zoom;
    DXSlateLabel* m_countLabel;
    FileInfoView* m_info;
    ItemEditors* m_editors;
};

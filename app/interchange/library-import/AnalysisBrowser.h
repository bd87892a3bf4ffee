#pragma once

#include "app/interchange/formats/DXFCPXAnalyzer.h"

#include <QSplitter>

class DXSlateOutlineView;
class DXSlateTableView;
class QStandardItemModel;
class QuickLookPanel;

namespace interchange {

class ClipTableModel;

/// Shows what an analysis found: the library with its events and multicam clips, beside the clips of the selected one.
class AnalysisBrowser : public QSplitter {
public:
    AnalysisBrowser();

    /// Shows the whole tree, with the library selected.
    void setAnalysis(const DXFCPXAnalyzer& analysis);

private:
    void setUpOutline();
    void setUpTable();
    void showMenu(const QPoint& globalPosition);
    QStringList selectedPaths() const;
    void quicklookAction();
    void previewSelection();

    /// Runs `use` once the file is known to be there, and says so when it is not.
    void withExistingFile(const QString& path, std::function<void()> use);

    DXSlateOutlineView* m_sideOutlineView;
    DXSlateTableView* m_contentTableView;
    QStandardItemModel* m_tree;
    ClipTableModel* m_clips;
    QuickLookPanel* m_quickLook = nullptr;
};

} // namespace interchange

#pragma once

#include "app/import/model/RelinkPlan.h"

#include <QSplitter>

class DXSlateOutlineView;
class FileCommands;
class FileInfoView;
class QStandardItem;
class QStandardItemModel;

/// The found files beside the assets that each may be the master of, for the user to tick.
class RelinkView : public QSplitter {
    Q_OBJECT

public:
    RelinkView(client::LibraryPtr library, RelinkPlan plan);

    const RelinkPlan& plan() const { return m_plan; }

signals:
    void planChanged();

private:
    class FileModel;

    QWidget* makeFilePane();
    QWidget* makeCandidatePane();
    /// Null when no row is selected.
    DXRelinkFileItem* selectedItem();
    RelinkCandidate* selectedCandidate();
    void fileSelectionChanged();
    void candidateSelectionChanged();
    void loadCandidates();
    void showThumbnailOf(const FileItemPtr& file);
    void checkDuplicateItemAction(const QStandardItem* row);
    void ticksChanged();
    void removeFile();
    void trashCandidate();

    const client::LibraryPtr m_library;
    RelinkPlan m_plan;
    FileModel* m_files;
    QStandardItemModel* m_candidates;
    DXSlateOutlineView* m_fileList;
    DXSlateOutlineView* m_candidateList;
    FileCommands* m_fileCommands;
    FileCommands* m_candidateCommands;
    FileInfoView* m_info;
};

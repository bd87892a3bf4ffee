#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Result.h"

#include <QWidget>

class QStandardItem;
class QStandardItemModel;

/// What this computer offers to network users: its libraries, and the folders whose files they may reference.
class LibrariesPane : public QWidget {
    Q_OBJECT
public:
    LibrariesPane();

private:
    QWidget* makeLibraryTable();
    QWidget* makeFolderList();
    void showLibraries();
    void permissionChanged(const QStandardItem* item);
    void showFolders(const QStringList& folders);

    /// Edits the granted folders in the background, saves them, and shows the outcome.
    void changeFolders(std::function<Result<>()> edit);

    QList<client::LibraryPtr> m_libraries;
    QStandardItemModel* m_libraryModel;
    QStandardItemModel* m_folderModel;
};

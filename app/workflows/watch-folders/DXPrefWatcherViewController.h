/*
 * Keeps a copy of the manager's watch folders beside the model that shows them, so that a row
 * number leads back to its folder.
 */
#pragma once

#include "service-links/agent-links/DXWatchFolder.h"

#include <QWidget>

class DXSlateOutlineView;
class ListWithButtons;
class QStandardItemModel;

/// The preferences pane that lists, adds, changes and removes watch folders.
class DXPrefWatcherViewController : public QWidget {
    Q_OBJECT
public:
    DXPrefWatcherViewController();

private:
    void showFolders(const QStringList& selectedPaths);
    void loadTargetNames();
    QStringList selectedPaths() const;
    void checkButtons();

    void addWatcherAction();
    void modifyWatcherAction();
    void deleteWatcherAction();
    void exportSamplePlistAction();
    void replaceMissingFolder(const DXWatchFolder& folder);
    void setUp(const DXWatchFolder& folder, const QString& replacedPath);

    QList<DXWatchFolder> m_folders; ///< One for each row.
    // Declared before the list and the buttons, because the constructor builds each from the one
    // before it.
    QStandardItemModel* m_model;
    DXSlateOutlineView* m_list;
    ListWithButtons* m_buttons;
};

#pragma once

#include "catalog-client/core/Models.h"
#include "controls/Sheet.h"
#include "service-links/agent-links/DXWatchFolder.h"

class ChoiceMenu;
class DXSlateLabel;
class DXSlateOutlineView;
class Form;
class LocalLibraryChoice;
class QRadioButton;
class QStandardItem;
class QStandardItemModel;

/// Sets one watch folder up. It works on a copy, which OK checks and saves to the list.
class DXSelectLibraryPanel : public Sheet {
    Q_OBJECT
public:
    /// `replacedPath` names the watch folder that is being changed; empty for a new one.
    explicit DXSelectLibraryPanel(const DXWatchFolder& folder, const QString& replacedPath = {});

    const DXWatchFolder& watchFolder() const { return m_folder; }

    void accept() override;

private:
    void addWatchTypes(Form& form);
    void showFolder();
    void useFolder(const QString& path, bool remember);
    void showProjects();
    void addProjectRows(QStandardItem& parent, const QList<client::ProjectPtr>& nodes);
    client::ProjectPtr selectedProject() const;
    void showStoreTo();
    void useStoreToFolder(const QString& path);
    void chooseStoreToFolder();
    void save();

    DXWatchFolder m_folder;
    const QString m_replacedPath;
    ChoiceMenu* m_folderMenu;
    DXSlateLabel* m_folderPath;
    QRadioButton* m_sidecarsOnly;
    LocalLibraryChoice* m_library;
    QStandardItemModel* m_projects;
    DXSlateOutlineView* m_projectTree;
    ChoiceMenu* m_storeToMenu;
};

/// Shows a chooser for a folder to watch.
void chooseFolderToWatch(QWidget* parent, std::function<void(const QString&)> chosen);

/// Calls `proceed` if the folder may be watched and, where it holds files that would be moved away, the user agrees.
/// Otherwise an alert says why not.
void confirmFolderToWatch(const QString& path, const QString& replacedPath, const QObject* context,
                          std::function<void()> proceed);

#pragma once

#include "app/Sidebar/model/SidebarNode.h"
#include "platform/Clock.h"

#include <QWidget>

class DXSidebarOutlineView;
class DXSlateRokButton;
class SearchOptionButtons;
class SidebarSearchFields;

/// The main window's sidebar: the search bar, the open library's tree and the buttons below it. It follows what
/// happens to the library, and turns each selection into one search.
class DXSidebarViewController : public QWidget {
    Q_OBJECT

public:
    explicit DXSidebarViewController(QWidget* parent = nullptr);

    DXSidebarOutlineView& outline() const { return *m_outline; }

    /// Selects the node's row and searches it, unless it is selected already. A node without a row is only searched.
    void selectItem(const SidebarNode& node);

    /// Shows the trees as they are in memory now. A selected node that has gone gives way to All Media.
    void sidebarUpdate();

    /// Ends any editing, and runs the current search again.
    void reloadAction();

private:
    void buildViews();
    void setupCommands();
    void observeLibrary();
    void observeTrees();
    void observeImports();
    void observeDevices();
    void observeCounts();

    void libraryConnected();
    void libraryNoSelection();
    void updateControls();

    void sidebarItemSelected(const SidebarNode& node);
    void selectAllMedia();
    void displaySubTitleInTitleBar();
    void reloadOutline();
    void sidebarUpdateSoon();
    void showNewNode(const SidebarNode& node);
    void showImportedItems(const SidebarNode& node);
    void dropRow(const SidebarNode& node);
    void updateCountWithItem(EventType type, qint64 count);

    SidebarSearchFields* m_searchFields;
    SearchOptionButtons* m_optionButtons;
    DXSidebarOutlineView* m_outline;
    DXSlateRokButton* m_newButton;
    DXSlateRokButton* m_reloadButton;
    Timer m_updateTimer;
    bool m_isConnected = false;
};

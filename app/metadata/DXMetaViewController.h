#pragma once

#include "app/Utils/Notifications.h"

#include <QWidget>

class DXMetaGroupViewController;
class QComboBox;
class QStackedWidget;

/// The inspector's metadata page: one group of fields at a time, for the selected assets. Edits of all groups are
/// saved together, by the button or when the selection changes.
class DXMetaViewController : public QWidget {
    Q_OBJECT

public:
    DXMetaViewController();

    /// From key path to new value. Of two groups that changed one field, the later wins.
    QVariantMap modifiedValues() const;

    /// Sends what was typed and not yet saved, as quitting does; a library that may not be edited keeps nothing.
    void savePendingEdits();

    /// Opens the layout editor on the group that is shown.
    void editMetadataAction();

protected:
    void showEvent(QShowEvent*) override { fillCurrentPanel(); }

private:
    QWidget* makeBar();
    void setupNotifications();
    void reloadMetaSchema();
    void showGroup(int index);

    void loadMetaWithSelectedItems();
    void load(const ThumbnailItemList& items);
    void fillCurrentPanel();
    void searchItemSelectionChanged();
    void searchItemsUpdated();

    void saveMetaToServer();
    void announceEdits();

    QComboBox* m_groupPopUp;
    QStackedWidget* m_container;
    QWidget* m_editBar = nullptr;
    QList<DXMetaGroupViewController*> m_panels;

    client::LibraryPtr m_library;
    ThumbnailItemList m_items;

    /// Panels are filled only once they are seen, which keeps a change of selection cheap.
    QSet<const DXMetaGroupViewController*> m_filledPanels;
    bool m_hasSentEdits = false;
};

#pragma once

#include "catalog-client/core/Models.h"

#include <QScrollArea>

class DXLibrarybarCellView;

/// Every known library, for a popover. It asks each library's server how it stands, and follows the list's changes.
class LibraryListView : public QScrollArea {
    Q_OBJECT

public:
    /// Without `asksLocalServer`, local libraries are shown as last known.
    explicit LibraryListView(bool asksLocalServer = true);

    /// Asks the local server about the local libraries, once it can be reached.
    void reloadLocalLibraries();

signals:
    /// The user wants a library other than the open one.
    void connectRequested(const client::LibraryPtr& library);
    void deleteRequested(const client::LibraryPtr& library);
    void infoRequested(const client::LibraryPtr& library, QWidget* button);
    /// A library's record has been read from its server again, or has turned out to be offline.
    void reloaded(const client::LibraryPtr& library);

private:
    void showLibraries();
    DXLibrarybarCellView* makeRow(const client::LibraryPtr& library);
    void reloadLibrary(const client::LibraryPtr& library);

    QList<DXLibrarybarCellView*> m_rows;
};

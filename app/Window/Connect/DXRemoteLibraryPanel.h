#pragma once

#include "app/Window/Connect/DXConnectCorvixPanel.h"

class QCheckBox;
class QStandardItemModel;

/// Lets the user tick which of a server's libraries to add to the list. Those that are listed already are refreshed.
class DXRemoteLibraryPanel : public Sheet {
    Q_OBJECT

public:
    explicit DXRemoteLibraryPanel(ConnectedServer server);

    /// Once the sheet has ended with `Accepted`. It may be empty.
    const QList<client::LibraryPtr>& addedLibraries() const { return m_added; }

    void accept() override;
    void reject() override;

private:
    QWidget* makeTable();
    QList<client::LibraryPtr> tickedLibraries() const;

    const ConnectedServer m_server;
    QStandardItemModel* m_model;
    QCheckBox* m_retrieveMeta;
    QList<client::LibraryPtr> m_added;
};

#pragma once

#include "catalog-client/core/Models.h"

#include <QComboBox>

/// Picks one of this computer's libraries, and sees to it that its projects are loaded.
class LocalLibraryChoice : public QComboBox {
    Q_OBJECT
public:
    /// Starts at `preferred` when that is a local library, else at the first.
    explicit LocalLibraryChoice(const client::LibraryPtr& preferred);

    /// Null when there is no local library.
    client::LibraryPtr library() const { return m_libraries.value(currentIndex()); }

signals:
    /// Another library is chosen, or the chosen one's projects have arrived. Not sent by the constructor.
    void libraryChanged();

private:
    void loadLibraries(const client::LibraryPtr& preferred);
    void loadProjects();

    QList<client::LibraryPtr> m_libraries;
};

/// Loads a library's projects unless it has some already. A failure leaves it without. Waits for the disk.
void loadProjectsIfNeeded(client::DXLibrary& library);

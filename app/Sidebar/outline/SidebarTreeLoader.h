#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Result.h"

#include <QObject>

/// Keeps the libraries' trees true to the world outside: it loads one again when its server has another, and takes
/// live folders offline with their volume.
class SidebarTreeLoader : public QObject {
    Q_OBJECT

public:
    explicit SidebarTreeLoader(QObject* parent = nullptr);

    /// Marks the top-level live folders of all local libraries whose path has gone.
    void checkLiveFolders();

signals:
    /// The open library's projects or groups are other than before.
    void projectsChanged();

private:
    using Load = std::function<Result<>(client::DXLibrary&)>;

    void projectUpdateAction();
    void reloadLiveFolders();
    void reloadFCPXLibraries();

    /// Loads in the background, unless that is under way, and then updates the sidebar.
    void reload(bool& isLoading, Load load, const QString& failureLine, std::function<void()> loaded = {});

    bool m_isLoadingProjects = false;
    bool m_isLoadingLiveFolders = false;
    bool m_isLoadingFCPXLibraries = false;
};

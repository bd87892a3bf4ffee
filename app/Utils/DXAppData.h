#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Result.h"

#include <QObject>

#include <atomic>
#include <mutex>

/// Which library is open, and what may be done in it. The readers never wait and may be called from any thread; the
/// rest belongs to the main thread.
class DXAppData : public QObject {
public:
    static DXAppData& sharedData();

    /// Null when none is open. A library is current from NOTI_LIBRARY_CONNECTING on.
    client::LibraryPtr currentLibrary() const;
    QList<client::LibraryPtr> libraries() const;

    /// Opens a library, or with null closes the open one; nothing happens when it is current already.
    /// Posts NOTI_LIBRARY_CONNECTING, loads the trees and the users, and posts NOTI_LIBRARY_CONNECTED. A failure is
    /// reported to the user and ends, like closing, in NOTI_LIBRARY_NO_SELECTION.
    void setCurrentLibrary(const client::LibraryPtr& library);

    /// Whether the current library has finished opening.
    bool isConnected() const { return m_connected; }

    // All four are false while no library is open.
    bool isLocalLibrary() const;
    bool isCreatableLibrary() const;
    bool isEditableLibrary() const;

    /// Whether the library's package can be reached from this computer, as last seen.
    bool isMountedLibrary() const { return m_mounted; }

    /// Looks again, in the background, at the package and at a network library's permissions. It happens by itself on
    /// opening, on NOTI_LIBRARY_INFO_CHANGED and whenever a search starts.
    void refreshAccess();

private:
    DXAppData();
    void makeCurrent(const client::LibraryPtr& library);
    void opened(const client::LibraryPtr& library, const Result<bool>& mounted);

    mutable std::mutex m_mutex;
    client::LibraryPtr m_library;
    std::atomic_bool m_connected = false;
    std::atomic_bool m_mounted = false;
    int m_switchCount = 0; ///< Tells the outcome of the latest switch from those of earlier ones.
    bool m_refreshing = false;
    bool m_refreshAgain = false;
};

/// What to tell the user when a library can't be opened; empty when another sheet deals with the error.
QString libraryFailureMessage(const client::DXLibrary& library, const Error& error);

/// Whether the folder is the package of the library with that database name. Reads the disk.
bool isLibraryPackage(const QString& folder, const QString& dbName);

/// Searches the mounted network volumes, a few folders deep, for a library's package; empty when there is none.
QString networkLibraryPathWithLibraryID(const QString& dbName);
void findNetworkLibraryWithID(const QString& dbName, const QObject* context, std::function<void(QString)> completion);

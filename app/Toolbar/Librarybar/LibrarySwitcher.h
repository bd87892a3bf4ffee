#pragma once

#include "catalog-client/core/Models.h"

#include <QObject>

/// What the rows of the library list do: open another library, and take one off the list. Both work in the background,
/// announce their steps by the library notifications, and tell the user what fails.
class LibrarySwitcher : public QObject {
public:
    using QObject::QObject;

    /// Restores the library's database if this computer lacks it, refreshes its record, and opens it.
    /// After a failure no library is open. Of overlapping switches only the last counts.
    void switchTo(const client::LibraryPtr& library);

    /// Asks first. The package always stays on its disk.
    void confirmAndDelete(const client::LibraryPtr& library);

private:
    void deleteLibrary(const client::LibraryPtr& library);
    void deleted(const client::LibraryPtr& library, bool synced);

    int m_switchCount = 0;
};

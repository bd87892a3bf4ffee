/*
 * Fills a menu with the local libraries and rebuilds it when a library is removed. m_libraries
 * runs parallel to the menu's rows, so the current index leads to the library. A choice is
 * announced at once, and again when projects that were still missing have been read.
 */
#include "app/workflows/LocalLibraryChoice.h"

#include "app/Utils/LibraryExtensions.h"
#include "app/Utils/Notifications.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "controls/Look.h"
#include "controls/TwoLineDelegate.h"
#include "platform/Log.h"
#include "platform/Texts.h"

using namespace client;

namespace {
constexpr int kMostRowsShown = 20;
}

void loadProjectsIfNeeded(DXLibrary& library)
{
    if (!library.projects().isEmpty())
        return;
    if (const auto loaded = library.projectTree().loadProjects(); !loaded)
        logLine("Can't load the projects of %@ : %@", library.name(), loaded.error());
}

LocalLibraryChoice::LocalLibraryChoice(const LibraryPtr& preferred)
{
    setAccessibleName(LocalizedString("workflow.library"));
    setItemDelegate(new TwoLineDelegate(this));
    setMaxVisibleItems(kMostRowsShown);
    setSizeAdjustPolicy(AdjustToMinimumContentsLengthWithIcon);
    loadLibraries(preferred);

    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        loadProjects();
        emit libraryChanged();
    });
    NOTI_LIBRARY_REMOVED.observe(this, [this] {
        loadLibraries(library());
        emit libraryChanged();
    });
}

void LocalLibraryChoice::loadLibraries(const LibraryPtr& preferred)
{
    // The index changes several times during a rebuild. The removal handler sends a single
    // libraryChanged afterwards.
    const QSignalBlocker quiet(this);
    m_libraries = DXLibraryManager::sharedManager().localLibraries();
    clear();
    for (const LibraryPtr& library : std::as_const(m_libraries)) {
        addItem(look::icon(libraryIconName(*library)), library->name());
        setItemData(count() - 1,
                    library->onlineStatus() ? descriptionString(*library) : LocalizedString("librarybar.offline"),
                    TwoLineDelegate::DetailRole);
        // Matched by database name, so it need not be the same object. Without a match the menu
        // stays at its first item, which a combo box selects by itself.
        if (preferred && preferred->dbName() == library->dbName())
            setCurrentIndex(count() - 1);
    }
    // This row has no counterpart in m_libraries, so library() still gives null.
    if (m_libraries.isEmpty())
        addItem(LocalizedString("preferences.library.no.library"));
    setEnabled(!m_libraries.isEmpty());
    loadProjects();
}

void LocalLibraryChoice::loadProjects()
{
    const LibraryPtr chosen = library();
    if (!chosen || !chosen->projects().isEmpty())
        return;
    dispatch::run(
        this, [chosen] { loadProjectsIfNeeded(*chosen); },
        [this, chosen] {
            // The user may have moved on during the loading, and the newer choice has sent its own
            // signal.
            if (chosen == library())
                emit libraryChanged();
        });
}

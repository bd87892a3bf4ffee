#include "app/Utils/Preferences.h"

#include "platform/Folders.h"

namespace preferences {
namespace {

template <size_t Count>
int valueOfMode(const std::array<int, Count>& table, int mode, int fallback)
{
    return mode >= 0 && mode < int(Count) ? table[mode] : fallback;
}

} // namespace

int searchItemsCountForPage()
{
    return valueOfMode(kPageSizes, searchItemsCountForPageMode(), 100);
}

int searchLastImportDaysAgo()
{
    return valueOfMode(kLastImportDays, searchLastImportDaysAgoMode(), 10);
}

int watchFolderIntervals()
{
    return valueOfMode(kWatchFolderSeconds, watchFolderIntervalsMode(), 10);
}

int frameIOUploadQueueSize()
{
    return valueOfMode(kFrameIOQueueSizes, frameIOUploadQueueSizeMode(), 5);
}

QVariantMap searchFieldKeys()
{
    QVariantMap keys = storedSearchFieldKeys();
    if (searchBySourcePath())
        keys.insert("importfrompath", true);
    return keys;
}

QString eventKey(EventType type)
{
    static const QStringList keys{"allmedia", "video", "audio",       "image",      "document",   "extra",
                                  "flagged",  "map",   "watchfolder", "annotation", "lastimport", "trash"};
    return keys.value(static_cast<int>(type));
}

bool showEventInSidebar(EventType type)
{
    return type == EventType::AllMedia || type == EventType::Trash ||
           sidebarEventShowHide().value(eventKey(type), true).toBool();
}

void setShowEventInSidebar(EventType type, bool show)
{
    QVariantMap events = sidebarEventShowHide();
    events.insert(eventKey(type), show);
    sidebarEventShowHide.set(events);
}

QString downloadPath()
{
    const QString chosen = chosenDownloadPath();
    return chosen.isEmpty() ? folders::downloads() : chosen;
}

} // namespace preferences

/*
 * Works out the preferences that need more than a plain read: positions become table values, maps
 * are read and rewritten for one entry, and an unset folder gets a default. It also connects the
 * floating windows to their stored places while the program starts, before any of the functions
 * here is called. Settings kept as maps are saved whole, so each change starts from the stored map
 * to keep the other entries.
 */
#include "app/Utils/Preferences.h"

#include "controls/DXSlateHUDWindow.h"
#include "platform/Folders.h"

namespace preferences {
namespace {

// The stored position may lie outside the table, since the mode preferences set no limit. The
// callers pass as fallback the value at the default position, such as 100 for page mode 1.
template <size_t Count>
int valueOfMode(const std::array<int, Count>& table, int mode, int fallback)
{
    return mode >= 0 && mode < int(Count) ? table[mode] : fallback;
}

/// Floating windows keep their places in the preferences, in whichever program opens them.
[[maybe_unused]] const bool kWindowPlacesKept = [] {
    // The handlers read the preference only when a window asks, not during start-up.
    DXSlateHUDWindow::setPlaceStore({
        .load = [](const QString& name) -> std::optional<QRect> {
            // A window without an entry gives an empty string, which splits into one empty part.
            // That isn't a number, so the result is no place at all rather than a rectangle of
            // zeros.
            const QStringList numbers = floatingWindowFrames().value(name).toString().split(' ');
            QList<int> values;
            for (const QString& number : numbers) {
                bool isNumber = false;
                values << number.toInt(&isNumber);
                if (!isNumber)
                    return std::nullopt;
            }
            if (values.size() != 4)
                return std::nullopt;
            return QRect(values[0], values[1], values[2], values[3]);
        },
        .save =
            [](const QString& name, const QRect& frame) {
                QVariantMap frames = floatingWindowFrames();
                frames.insert(
                    name,
                    QStringLiteral("%1 %2 %3 %4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()));
                floatingWindowFrames.set(frames);
            },
    });
    return true;
}();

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
    // Works on a copy, so the added key never reaches the stored map. It replaces a stored value
    // under the same key.
    QVariantMap keys = storedSearchFieldKeys();
    if (searchBySourcePath())
        keys.insert("importfrompath", true);
    return keys;
}

QString eventKey(EventType type)
{
    // In the order of `EventType`, whose number is the index. A number outside the list gives an
    // empty key.
    static const QStringList keys{"allmedia", "video", "audio",       "image",      "document",   "extra",
                                  "flagged",  "map",   "watchfolder", "annotation", "lastimport", "trash"};
    return keys.value(static_cast<int>(type));
}

bool showEventInSidebar(EventType type)
{
    // These two can't be hidden, whatever the map says. Any other entry shows until false is
    // stored under its key.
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
    // The default is looked up on each call and never stored.
    const QString chosen = chosenDownloadPath();
    return chosen.isEmpty() ? folders::downloads() : chosen;
}

} // namespace preferences

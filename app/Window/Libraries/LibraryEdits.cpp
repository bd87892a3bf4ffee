/*
 * Saves library edits one after another off the calling thread, then reports a failure and tells
 * the views to read the record again.
 */
#include "app/Window/Libraries/LibraryEdits.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/Notifications.h"
#include "app/Utils/TextUtilities.h"
#include "platform/Texts.h"

using namespace client;

void editLibrary(const LibraryPtr& library, const LibraryChanges& changes)
{
    // Being static, the queue is shared by edits of every library, so a later edit can't overtake
    // an earlier one.
    static dispatch::Queue edits;
    edits.run(
        nullptr, [library, changes] { return library->update(changes); },
        [library](const Result<>& saved) {
            if (!saved)
                DXAlertBox::showError(LocalizedString("librarybar.cant.change", library->name()), saved.error());
            NOTI_LIBRARY_INFO_CHANGED.post(library);
        });
}

bool renameLibrary(const LibraryPtr& library, const QString& name)
{
    if (isBlank(name) || name == library->name())
        return false;
    editLibrary(library, {.name = name});
    return true;
}

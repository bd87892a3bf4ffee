/*
 * Turns a folder that the user picks into a live folder of the open library. The chooser's answer
 * goes to a task that checks the folder and registers it, and the task's result becomes either a
 * notification or an alert. The checks stop at the first failure, so nothing is registered unless
 * all of them pass.
 */
#include "app/live-folders/NewLiveFolder.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/LibraryExtensions.h"
#include "app/Utils/Notifications.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "platform/Files.h"
#include "platform/Texts.h"

using namespace client;

namespace livefolders {

namespace {

const char* overlapTextKey(Overlap overlap)
{
    switch (overlap) {
    case Overlap::Same:
        return "livefolder.message.overlap.same";
    case Overlap::Parent:
        return "livefolder.message.overlap.parent";
    default:
        return "livefolder.message.overlap.inside";
    }
}

Result<LiveFolderPtr> addLiveFolder(DXLibrary& library, const QString& chosenPath)
{
    // The checks below and the registration use this resolved path, not the text that was chosen.
    const Result<QString> path = files::resolved(chosenPath);
    RETURN_IF_FAILED(path);
    // The listing itself is thrown away. It shows that the folder can be read before it is added.
    RETURN_IF_FAILED(files::list(*path));
    if (const LiveFolderPtr other = overlappedLiveFolder(library, *path))
        return Error{"LiveFolder", 2,
                     LocalizedString(overlapTextKey(checkOverlapWithLiveFolder(*other, *path)), other->name())};
    // The package folder is resolved as well, so that both sides are compared in the same form. If
    // that fails, its plain path is used.
    if (isOverlapFolder(*path, files::resolved(library.packageFolder()).valueOr(library.packageFolder())))
        return Error{"LiveFolder", 3, LocalizedString("livefolder.message.overlap.library")};
    return library.liveFolderRegistry().addLiveFolderWithPath(*path);
}

} // namespace

void newLiveFolderAction(const QObject* context)
{
    // Taken before the chooser opens, so the folder goes to the library that was open at that
    // moment.
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    const FileRequest request{.kind = FileRequest::Kind::Folder,
                              .title = LocalizedString("livefolder.new.openpanel.title"),
                              .prompt = LocalizedString("livefolder.new.openpanel.prompt")};
    // The list must hold at least one path, since the task takes its first.
    chooseFiles(request, context, [context, library](const QStringList& chosen) {
        dispatch::run(
            context, [=] { return addLiveFolder(*library, chosen.first()); },
            [](const Result<LiveFolderPtr>& folder) {
                if (folder)
                    NOTI_LIVEFOLDER_ADDED.post(*folder);
                else
                    DXAlertBox::showError(LocalizedString("livefolder.message.cant.add"), folder.error());
            });
    });
}

} // namespace livefolders

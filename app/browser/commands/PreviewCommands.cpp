/*
 * Creates previews and catalogs for the selected videos and copies existing preview files to a
 * folder. The slow part, queuing jobs or looking at files, is the first callable given to
 * dispatch::run, and its result reaches the second, which shows alerts, asks questions or posts
 * content::jobsQueued. Creating works on the videos among the selection, while copying refuses a
 * selection that holds anything else. The state functions decide when each command is enabled, and
 * the handlers rely on them.
 */
#include "app/Utils/AppProfile.h"
#include "app/browser/commands/BrowserCommands.h"
#include "app/browser/common/SelectionCommand.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/browser/sheets/DXCopyPreviewPanel.h"
#include "catalog-client/AssetWorkflows.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Files.h"

using namespace client;

namespace browser {
namespace {

// Drops items of other types, so the result may be shorter than the selection or empty.
AssetList videosAmong(const ThumbnailItemList& items)
{
    return DXSearchResult::assetsWithItems(selection::assetItemsWithType(AssetType::Video, items));
}

// False for an empty selection and for several items. It hides the preview commands only when the
// one selected item can't have a preview.
bool isOneOtherThanVideo(const ThumbnailItemList& items)
{
    return items.size() == 1 && !DXSearchResult::isVideoItems(items);
}

Result<> queuePreviews(const AssetList& videos)
{
    // A failure doesn't stop the loop, so the remaining videos still get their jobs. If
    // recreatePreview fails more than once, the last error is the one reported.
    Result<> outcome;
    for (const AssetPtr& video : videos) {
        // The record may promise a preview whose file is gone: then there is nothing to remove first.
        if (!video->hasPreview() || video->previewURL().isEmpty())
            AssetWorkflows(video).addLowresTranscodingWorkflowWithCatalog(false);
        else if (const Result<> queued = AssetWorkflows(video).recreatePreview(); !queued)
            outcome = queued;
    }
    return outcome;
}

/// Has a preview made of each video, in place of the one that it may have.
void makePreviews(const AssetList& videos, const QObject* context)
{
    dispatch::run(context, std::bind_front(queuePreviews, videos), [videos](const Result<>& queued) {
        if (!queued)
            DXAlertBox::showError(LocalizedString("item.preview.recreate.failed"), queued.error());
        // Posted after a failure as well, because other videos of the batch may have been queued.
        content::jobsQueued.post(videos);
    });
}

// Makes sure that the master file is there before anything is queued. A video without a preview
// then goes straight on, and one that has a preview needs a confirmation because the old one is
// replaced.
void createOnePreview(const AssetPtr& video, const QObject* context)
{
    dispatch::run(
        context, [video] { return files::exists(presentation::mountMasterPath(video)); },
        [=](bool masterExists) {
            if (!masterExists)
                return alert("item.preview.create.path.not.exist");
            if (!video->hasPreview())
                return makePreviews({video}, context);
            DXAlertBox::confirm(
                LocalizedString("item.preview.recreate.preview"), context, [=] { makePreviews({video}, context); },
                AlertButton::Cancel);
        });
}

void createPreviews(const ThumbnailItemList& items, const QObject* context)
{
    const AssetList videos = videosAmong(items);
    // first() needs at least one video. createPreviewState ensures it by disabling the command
    // when the selection has none, so a single selected item is a video here.
    if (items.size() == 1)
        return createOnePreview(videos.first(), context);

    AssetList lacking = videos;
    lacking.removeIf(std::mem_fn(&DXAsset::hasPreview));
    // Equal sizes mean that every selected item is a video without a preview. Nothing would be
    // replaced, so no question is asked.
    if (lacking.size() == items.size())
        return makePreviews(videos, context);
    if (selection::isAllCreatedPreviewWithItems(items)) {
        return DXAlertBox::confirm(
            LocalizedString("item.preview.recreate.preview.multi"), context, [=] { makePreviews(videos, context); },
            AlertButton::Cancel);
    }
    // Some previews exist and some don't. With five videos of which two have previews, the Other
    // button makes all five anew, OK makes only the three that are lacking, and Cancel makes none.
    DXAlertBox::showOKCancelAlertBox({.message = LocalizedString("item.preview.recreate.preview.mixed"),
                                      .otherTitle = LocalizedString("button.recreate.all")},
                                     context, [=](AlertAnswer answer) {
                                         if (answer.button != AlertButton::Cancel)
                                             makePreviews(answer.button == AlertButton::Other ? videos : lacking,
                                                          context);
                                     });
}

CommandState createPreviewState(const ThumbnailItemList& items)
{
    // An empty selection gets the title for creating, not the one for recreating.
    const bool isAgain = !items.isEmpty() && selection::isAllCreatedPreviewWithItems(items);
    return CommandState(isLocalLibrary() && !videosAmong(items).isEmpty())
        .shown(!isOneOtherThanVideo(items))
        .titled(LocalizedString(isAgain ? "import.menu.recreatepreviewfile" : "import.menu.createpreviewfile"));
}

/// One job makes both the preview and the catalog, so it suits only videos that have neither, done or under way.
AssetList queueCatalogs(AssetList videos)
{
    // The list is taken by value so that it can be filtered here without touching the caller's.
    videos.removeIf([](const AssetPtr& video) {
        const AssetWorkflows jobs(video);
        return video->hasCatalog() || video->hasPreview() || jobs.existCatalogWorkflow() || jobs.existPreviewWorkflow();
    });
    for (const AssetPtr& video : videos)
        AssetWorkflows(video).addLowresTranscodingWorkflowWithCatalog(true);
    // Returns what was really queued; an empty list tells createCatalogs to say that there was
    // nothing to do.
    return videos;
}

void createCatalogs(const ThumbnailItemList& items, const QObject* context)
{
    dispatch::run(context, std::bind_front(queueCatalogs, videosAmong(items)), [](const AssetList& queued) {
        if (queued.isEmpty())
            alert("item.catalog.create.noitems");
        else
            content::jobsQueued.post(queued);
    });
}

// all_of is true for an empty range, so a selection without videos disables the command. One video
// without a catalog is enough to enable it, though queueCatalogs may still drop that video because
// it has a preview or a job.
bool canCreateCatalogWithItems(const ThumbnailItemList& items)
{
    return isLocalLibrary() && !std::ranges::all_of(videosAmong(items), &DXAsset::hasCatalog);
}

// A preview counts only if the record has one and its file is on disk. Videos that fail either
// test are left out, and copyPreviews compares the sizes to learn how many are missing.
QStringList existingPreviews(const AssetList& videos)
{
    QStringList paths;
    for (const AssetPtr& video : videos) {
        if (const QString path = presentation::mountPreviewPath(video); video->hasPreview() && files::isFile(path))
            paths.append(path);
    }
    return paths;
}

// Asks for the target folder first. The panel is then attached to the window before the copy
// starts, so it is up while the copy runs.
void copyPreviewFiles(const QStringList& previews, const QObject* context)
{
    chooseFiles({.kind = FileRequest::Kind::Folder,
                 .title = LocalizedString("item.preview.copy.select.title"),
                 .prompt = LocalizedString("item.preview.copy.select.save")},
                context, [previews](const QStringList& chosen) {
                    auto* panel = new DXCopyPreviewPanel;
                    panel->begin(appWindow());
                    panel->startCopy(previews, chosen.first());
                });
}

void copyPreviews(const ThumbnailItemList& items, const QObject* context)
{
    // After this test every item is a video, so the number of videos can be compared with the
    // number of previews found.
    if (!DXSearchResult::isVideoItems(items))
        return alert("item.preview.copy.include.novideo");
    const AssetList videos = DXSearchResult::assetsWithItems(items);
    dispatch::run(context, std::bind_front(existingPreviews, videos), [=](const QStringList& previews) {
        // For three selected videos, three files are copied at once, none gives an alert, and two
        // lead to a question whose confirmation copies those two. A single video without a file
        // gets an alert with its name instead.
        if (previews.size() == videos.size())
            return copyPreviewFiles(previews, context);
        if (videos.size() == 1)
            return alert("item.preview.copy.file.not.exist", videos.first()->name());
        if (previews.isEmpty())
            return alert("item.preview.copy.include.nopreviewfile.all");
        DXAlertBox::confirm(
            LocalizedString("item.preview.copy.include.nopreviewfile.any"), context,
            [=] { copyPreviewFiles(previews, context); }, AlertButton::Cancel);
    });
}

CommandState copyPreviewState(const ThumbnailItemList& items)
{
    return CommandState(isLocalLibrary() && selection::canCopyPreviewWithItems(items))
        .shown(!isOneOtherThanVideo(items));
}

} // namespace

// The owner is bound as the context and is also passed on to the handlers, which use it for their
// background work and questions. It must therefore outlive the bindings.
void bindPreviewCommands(const QObject* owner)
{
    using Items = const ThumbnailItemList&;
    bindOnSelection(
        CommandId::CreatePreview, owner, [owner](Items items) { createPreviews(items, owner); }, createPreviewState);
    bindOnSelection(
        CommandId::CreateCatalog, owner, [owner](Items items) { createCatalogs(items, owner); },
        canCreateCatalogWithItems);
    bindOnSelection(
        CommandId::CopyPreview, owner, [owner](Items items) { copyPreviews(items, owner); }, copyPreviewState);
}

} // namespace browser

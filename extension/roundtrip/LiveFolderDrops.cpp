/*
 * Turns a drop on a live folder into queued copies or a saved document. Plain files become a
 * CopyPlan, made in a task because it reads the disk, and decide() asks about destinations that
 * are taken before anything is queued. FCPXML that holds just clips joins the same path with the
 * files its assets name; other documents go to m_documents. When copies complete, the catalog is
 * asked to scan the folder, and the search is refreshed after a delay.
 */
#include "extension/roundtrip/LiveFolderDrops.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/PasteboardTypes.h"
#include "app/browser/search/DXScanStatusUpdater.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/interchange/formats/DXFCPXAnalyzer.h"
#include "app/interchange/formats/Xml.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "controls/DXSlateDragDropButton.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

using client::LiveFolderPtr;

namespace extension {

namespace {

/// The catalog does not say when it has scanned the copies.
constexpr auto kRefreshDelay = 3s;

// True when a copy would touch its own source. With the folder /Cards, the source /Cards gives
// /Cards/Cards, which lies inside the source; the source /Cards/day/day gives /Cards/day, which
// contains the source and would be replaced along with it.
bool overlaps(const QString& source, const QString& destination)
{
    const QString realSource = files::resolved(source).valueOr(source);
    // The destination may not exist yet and then cannot be resolved, so its parent is resolved and
    // the file name is put back. Symbolic links in the folder's path are thus followed before the
    // paths are compared.
    const QString realDestination =
        paths::join(files::resolved(paths::parent(destination)).valueOr({}), paths::fileName(destination));
    return files::isSameFile(source, destination) || paths::isAtOrBelow(realDestination, realSource) ||
           paths::isBelow(realSource, realDestination);
}

/// The media of a document that holds only clips; nothing for any other.
std::optional<QStringList> mediaOfClips(const QByteArray& text)
{
    pugi::xml_document document;
    // Text that does not parse gives a null node. Its children are null as well, so the test below
    // turns it away as having no asset.
    const pugi::xml_node root = interchange::xml::parse(document, text) ? document.child("fcpxml") : pugi::xml_node();
    if (root.child("library") || root.child("event") || root.child("project") ||
        !root.child("resources").child("asset"))
        return std::nullopt;
    QStringList paths;
    for (const interchange::DXFCPXAssetItem& item : interchange::DXFCPXAnalyzer::fcpAssetItemsWithXML(text).valueOr({}))
        paths.append(item.path);
    // Several assets can point to one file, which should be copied once.
    paths.removeDuplicates();
    return paths;
}

} // namespace

Result<CopyPlan> CopyPlan::make(const QStringList& sources, const client::DXLiveFolder& folder, QSet<QString> queued)
{
    if (!files::isFolder(folder.path()))
        return Error{.description = LocalizedString("item.copy.livefolder.not.exist")};
    CopyPlan plan;
    for (const QString& source : sources) {
        if (!files::exists(source))
            continue;
        const QString destination = paths::join(folder.path(), paths::fileName(source));
        // One such source fails the whole plan, so none of the others is copied either.
        if (overlaps(source, destination))
            return Error{.description = LocalizedString("item.copy.file.same.location")};
        plan.copies.append({.liveFolderID = folder.id(),
                            .sourcePath = source,
                            .destinationPath = destination,
                            .isFolder = files::isFolder(source),
                            .replaces = files::isOccupied(destination) || queued.contains(destination)});
        // Destinations of this plan count as taken too. With a/take.mov and b/take.mov in one
        // drop, the first copy finds its place free and the second is marked as replacing it.
        queued.insert(destination);
    }
    return plan;
}

LiveFolderDrops::LiveFolderDrops(DXCopyManager& queue, QObject* parent) : QObject(parent), m_queue(queue)
{
    NOTI_COPY_COMPLETED.observe(this, [this](const QString& liveFolderID) { copyCompletedNotification(liveFolderID); });
}

void LiveFolderDrops::take(const QMimeData& data, const LiveFolderPtr& folder)
{
    // The test is for Alt alone; Alt together with another modifier counts as not pressed.
    if (data.hasFormat(pasteboard::kFCPXML) || !pasteboard::fcpxmlFile(data).isEmpty())
        return dragFCPXXMLWithPasteboard(data, folder, QGuiApplication::queryKeyboardModifiers() == Qt::AltModifier);
    dragFilesWithPasteboard(localPaths(&data), folder);
}

void LiveFolderDrops::dragFilesWithPasteboard(const QStringList& paths, const LiveFolderPtr& folder)
{
    // The pending destinations are captured before the task starts, so the task does not touch the
    // queue itself.
    dispatch::run(
        this, [=, queued = m_queue.pendingDestinations()] { return CopyPlan::make(paths, *folder, queued); },
        [this](const Result<CopyPlan>& plan) {
            if (plan)
                decide(*plan);
            else
                DXAlertBox::showOKAlertBoxWithMessage(plan.error().description);
        });
}

void LiveFolderDrops::dragFCPXXMLWithPasteboard(const QMimeData& data, const LiveFolderPtr& folder, bool optionPressed)
{
    const interchange::FCPXMLText readText = interchange::fcpxmlTextOf(data);
    if (!readText || optionPressed) {
        m_documents.dragFCPXXMLInLiveFolder(readText, folder);
        return;
    }
    dispatch::run(
        this, [readText] { return mediaOfClips(readText().valueOr({})); },
        [=, this](const std::optional<QStringList>& media) {
            if (media)
                dragFilesWithPasteboard(*media, folder);
            else
                m_documents.dragFCPXXMLInLiveFolder(readText, folder);
        });
}

void LiveFolderDrops::decide(const CopyPlan& plan)
{
    // With `replace` false, copies whose destination is taken are left out. That serves both a
    // plan without conflicts, where none is left out, and the Skip answer.
    const auto queue = [this, plan](bool replace) {
        for (const DXCopyItem& copy : plan.copies) {
            if (replace || !copy.replaces)
                m_queue.addCopyItem(copy);
        }
    };
    const auto existing = std::ranges::count_if(plan.copies, &DXCopyItem::replaces);
    if (existing == 0)
        return queue(false);
    // If one of three destinations is taken, the user can also skip, and that is the default. If
    // three of three are taken, skipping would copy nothing, so that button is dropped and Cancel
    // becomes the default.
    const bool allExist = existing == plan.copies.size();
    const Alert question{
        .message = LocalizedString(allExist ? "item.copy.file.exit.replace.all" : "item.copy.file.exit.replace.some"),
        .okTitle = LocalizedString("copy.button.replace"),
        .cancelTitle = LocalizedString("transfer.cancel"),
        .otherTitle = allExist ? QString() : LocalizedString("download.button.skip"),
        .defaultButton = allExist ? AlertButton::Cancel : AlertButton::Other};
    DXAlertBox::show(question, this, [queue](AlertAnswer answer) {
        if (answer.button != AlertButton::Cancel)
            queue(answer.button == AlertButton::OK);
    });
}

void LiveFolderDrops::copyCompletedNotification(const QString& liveFolderID)
{
    const client::LibraryPtr library = DXAppData::sharedData().currentLibrary();
    // The library may have been closed or changed while the copy ran; a folder that the current
    // one does not know is left alone.
    if (!library || !library->liveFolderRegistry().liveFolderWithID(liveFolderID))
        return;
    library->liveFolderRegistry().requestManualScanForLiveFolder(liveFolderID, {}, this, [this](const Result<>& asked) {
        if (!asked)
            logLine("Manual scan request error:%@", asked.error());
        DXScanStatusUpdater::sharedService().expectScan();
        m_refreshTimer.once(kRefreshDelay, [] { DXSearchCache::sharedCache().refresh(); });
    });
}

} // namespace extension

/*
 * Saves FCPXML dropped on a live folder as a file in that folder, and brings it into the catalog
 * and the list on screen. The drop is answered at once; reading and saving run in the background,
 * and the saved path comes back to scan. Depending on the library, scan has the file scanned here
 * and looks up its asset by ID, or asks another program to scan it and then searches by path until
 * it turns up. Both ways end in showScanned.
 */
#include "app/interchange/export/LiveFolderFCPXMLDrop.h"

#include "app/Sidebar/model/SidebarSelection.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/PasteboardTypes.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/interchange/formats/Xml.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "catalog-client/core/DXSearchManager.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

using namespace client;

namespace interchange {
namespace {

/// Tells the documents that we saved from any others in a live folder.
constexpr auto kCreatorMark = "\r<!--CREATED_BY_TVP-->";
// Retries count from 0, so with 3 the search runs at most four times, each time after a wait of
// one second.
constexpr int kLastRetry = 3;
constexpr auto kRetryInterval = 1s;

Error refusal(const QString& message)
{
    return {.description = message};
}

/// Gives the new file's path.
Result<QString> saveInFolder(const QByteArray& text, const QString& folder)
{
    // Finding the name means parsing the text, so this also turns away what is not FCPXML or has
    // no usable name, before anything is written.
    const auto name = filePathFromFCPXML(text);
    if (!name) {
        logLine("Not supported FCPX XML - Drag dropped fcpxml=%@", QString::fromUtf8(text.left(200)));
        return refusal(LocalizedString("livefolder.message.fcpx.xml.not.supported.fcpx.xml"));
    }
    static std::mutex choosingName; // Two drops must not both find the same one free.
    const std::scoped_lock lock(choosingName);
    // The lock must span this choice and the write below, because the name counts as taken once
    // the file exists.
    const QString path = files::freePath(paths::join(folder, name->text()));
    // XML allows a comment after the root element, so the document stays well-formed with the mark
    // at its end.
    if (const Result<> written = files::write(path, text + kCreatorMark); !written)
        return refusal(LocalizedString("livefolder.message.cant.write.fcpx.xml.error", written.error()));
    return path;
}

// Adds the asset just when its folder is still the selected one, as the user may have moved on
// during the scan. An asset that is already on the page is left alone, so it does not appear
// twice.
void showScanned(const AssetPtr& asset, const LiveFolderPtr& folder)
{
    const auto selected = SidebarSelection::current().selectedItem().as<DXLiveFolder>();
    const SearchResultPtr page = DXSearchCache::sharedCache().searchResult();
    if (asset && selected && selected->id() == folder->id() && !(page && page->assetWithAssetID(asset->id())))
        DXSearchResult::addItems({DXSearchCache::createThumbnailItemWithAsset(asset)});
}

} // namespace

// The kinds are listed by rank, not by their order in the document: an event wins over a project
// that stands before it. The library's file name serves when the root has none of them. A found
// element without a name ends in nothing, and the next kind is not tried.
std::optional<PathComponent> filePathFromFCPXML(const QByteArray& text)
{
    pugi::xml_document document;
    if (!xml::parse(document, text))
        return std::nullopt;
    const pugi::xml_node root = document.child("fcpxml");
    QString name = paths::stem(QUrl(xml::attribute(root.child("library"), "location")).path());
    for (const char* kind : {"event", "project", "asset-clip", "clip", "mc-clip", "ref-clip", "sync-clip"}) {
        if (const pugi::xml_node first = root.child(kind)) {
            name = xml::attribute(first, "name");
            break;
        }
    }
    // "..Cut" becomes "Cut", and a name made of dots alone becomes empty and is refused.
    while (name.startsWith('.')) // The scan passes hidden files over.
        name.remove(0, 1);
    return name.isEmpty() ? std::nullopt : PathComponent::reduce(QString(name + ".fcpxml"));
}

// The editor's own type wins over a file. Its bytes are taken out of the drag now, while a file is
// noted by its path and read when the function is called.
FCPXMLText fcpxmlTextOf(const QMimeData& data)
{
    if (const QByteArray text = data.data(pasteboard::kFCPXML); !text.isEmpty())
        return [text] { return text; };
    if (const QString path = pasteboard::fcpxmlFile(data); !path.isEmpty())
        return [path] { return files::read(path); };
    return {};
}

bool refuseDrop(const QString& message)
{
    dispatch::onMain([message] { DXAlertBox::showOKAlertBoxWithMessage(message); });
    return false;
}

// True means that the drop was taken, not that it succeeded. The folder must not be null, as its
// path is read here, before the background work starts.
bool LiveFolderFCPXMLDrop::dragFCPXXMLInLiveFolder(const FCPXMLText& source, const LiveFolderPtr& folder)
{
    if (!source)
        return refuseDrop(LocalizedString("livefolder.message.fcpx.xml.must.dragdrop.livefolder"));
    dispatch::run(
        this,
        [source, folderPath = folder->path()]() -> Result<QString> {
            const auto text = source();
            RETURN_IF_FAILED(text);
            return saveInFolder(*text, folderPath);
        },
        [this, folder](const Result<QString>& path) {
            if (path)
                scan(*path, folder);
            else
                DXAlertBox::showOKAlertBoxWithMessage(path.error().description);
        });
    return true;
}

void LiveFolderFCPXMLDrop::scan(const QString& path, const LiveFolderPtr& folder)
{
    const LibraryPtr library = folder->library();
    if (!library)
        return;
    if (library->isNetwork() || !content::manualScanFile.isProvided()) { // another program does the scanning
        // The search begins whatever the answer to this request, even an error. If the file is not
        // scanned, the retries run out and nothing is shown.
        return library->liveFolderRegistry().requestManualScanForLiveFolder(
            folder->id(), paths::fileName(path), this,
            [=, this](const Result<>&) { refreshScannedFCPXML(path, folder, 0); });
    }
    // An empty ID leaves nothing to look up, and the QPointer covers the case that this object is
    // gone when the scan ends.
    content::manualScanFile(folder, paths::fileName(path), [=, self = QPointer(this)](const QString& assetID) {
        if (!self || assetID.isEmpty())
            return;
        DXSearchManager::sharedManager().searchAssetWithLibrary(
            library, assetID, self,
            [folder](const Result<AssetPtr>& asset) { showScanned(asset.valueOr({}), folder); });
    });
}

// Waits, searches, and calls itself with a higher count until the asset is found. A failed search
// counts like an empty one. So does one with several matches, since the path is matched as part of
// the stored one and the first match might be another asset.
void LiveFolderFCPXMLDrop::refreshScannedFCPXML(const QString& path, const LiveFolderPtr& folder, int retry)
{
    using enum Predicate::Operator;
    const SearchRequest request{
        .kind = search::Condition{Predicate::allOf(
            {Predicate::compare("importfrompath", Contains, replaceSearchString(path)),
             Predicate::compare("islivefolder", Equal, true), Predicate::compare("trash", Equal, false)})}};
    const auto answered = [=, this](const Result<DXSearchResponse>& page) {
        if (page && page->totalCount == 1 && !page->result.isEmpty())
            showScanned(page->result.first(), folder);
        else if (retry < kLastRetry)
            refreshScannedFCPXML(path, folder, retry + 1);
    };
    // The other computer does not say when it has scanned the file.
    QTimer::singleShot(kRetryInterval, this, [=, this] {
        // The library is asked for again after the wait, as it may be gone by then; in that case
        // the retries end.
        if (const LibraryPtr library = folder->library())
            DXSearchManager::sharedManager().searchAssetWithLibrary(library, request, this, answered);
    });
}

} // namespace interchange

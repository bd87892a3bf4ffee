/*
 * Answers a drag's receivers with asset IDs, file URLs or FCPXML, depending on the type they ask
 * for. The constructor settles the offered formats and starts a background search for the files,
 * whose result `fileURLs` waits for. FCPXML is made on the first request, behind a progress sheet
 * and a nested event loop, because the receiver needs its answer from the same call. Paths and
 * documents are both remembered by media choice, so repeated requests cost little.
 */
#include "app/interchange/export/AssetPasteboard.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/PasteboardTypes.h"
#include "app/Utils/Preferences.h"
#include "app/interchange/export/ProgressLine.h"
#include "app/interchange/formats/DXFCPXXML.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "controls/DXProgressWindow.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "platform/Texts.h"

using namespace client;

namespace interchange {
namespace {

const QString kFileURLs = QStringLiteral("text/uri-list");

// Live folder and FCPX library assets have types of their own and are left out of the plain one.
// Any type other than the first two is taken as the FCPX library type.
bool isOfType(const DXAsset& asset, const QString& type)
{
    if (type == pasteboard::kAsset)
        return !asset.isLiveFolder() && !asset.isFCPXLibrary();
    return type == pasteboard::kLiveFolderAsset ? asset.isLiveFolder() : asset.isFCPXLibrary();
}

bool isMedia(const AssetPtr& asset)
{
    return asset->type() == AssetType::Video || asset->type() == AssetType::Audio || asset->type() == AssetType::Image;
}

/// The text for the editor, or the key of the reason why there is none. Neither after a cancel.
struct DraggedDocument {
    QByteArray text;
    QString alertKey;
};

// A single FCPXML file among the assets is passed on as it stands, so one such file dragged with
// three videos yields just its own text. Two or more are refused. If the one file can't be read,
// the document is built from the media assets instead.
DraggedDocument makeDocument(const ExportPass& pass, const ProgressLine& line)
{
    AssetList documents = pass.assets;
    documents.removeIf([](const AssetPtr& asset) { return asset->fileExtension().toLower() != u"fcpxml"; });
    if (documents.size() > 1)
        return {.alertKey = "item.cant.dragdrop.fcpxml.more2"};
    if (!documents.isEmpty()) {
        if (const auto text = files::read(pass.source.path(documents.first(), false)))
            return {*text};
    }
    if (std::ranges::none_of(pass.assets, isMedia))
        return {.alertKey = "item.sendfcpx.no.mediaitems"};

    DXFCPXXML document({}, preferences::fcpxXMLVersion());
    const PassOutcome outcome = pass.run(
        document, [&](const QString& name, qsizetype count) { line.reportCount(name, count, pass.assets.size()); });
    // Leaves both fields empty, so a cancel brings up no alert.
    if (outcome.cancelled)
        return {};
    if (outcome.addedCount == 0)
        return {.alertKey = outcome.refusalKey(pass.choice, DXAppData::sharedData().isMountedLibrary())};
    return {document.xmlStringForClips()};
}

/// A receiver must have its answer before this call returns, so the windows are kept alive from in here.
QByteArray makeDocumentBehindSheet(ExportPass pass)
{
    const QPointer sheet = new DXProgressWindow(LocalizedString("item.dragdropfcpx.generating"));
    // Must come before `pass` is copied into the background work below; otherwise the sheet's
    // cancel would not reach the copy that runs.
    pass.cancel = sheet->cancelToken();
    sheet->begin(appWindow());

    DraggedDocument made;
    QEventLoop loop;
    // The result is handed over by reference to locals, which is sound because `exec` keeps this
    // function from returning until the loop ends.
    dispatch::run(
        &loop, [pass, line = ProgressLine(sheet)] { return makeDocument(pass, line); },
        [&](DraggedDocument document) {
            made = std::move(document);
            loop.quit();
        });
    loop.exec();

    pass.cancel.cancel(); // Quitting the program also ends the loop.
    // The sheet may have been destroyed while the loop ran, hence the QPointer and this test.
    if (sheet)
        sheet->accept();
    // Passed to the main queue rather than shown here, where an open alert would hold up the
    // receiver's answer.
    if (!made.alertKey.isEmpty())
        dispatch::onMain([key = made.alertKey] { DXAlertBox::showOKAlertBoxWithMessage(LocalizedString(key)); });
    return made.text;
}

} // namespace

// File URLs and FCPXML are offered for any drag, the ID types only when at least one asset belongs
// to them. The search for files starts here, so that the paths may be ready by the time of the
// drop.
AssetPasteboard::AssetPasteboard(AssetList assets, bool withPreviewFiles, MediaSource source)
    : m_assets(std::move(assets)), m_withPreviewFiles(withPreviewFiles), m_source(std::move(source)),
      m_library(DXAppData::sharedData().currentLibrary()), m_formats{kFileURLs, pasteboard::kFCPXML}
{
    for (const QString& type : {pasteboard::kAsset, pasteboard::kLiveFolderAsset, pasteboard::kFCPXLibraryAsset}) {
        if (!assetIDs(type).isEmpty())
            m_formats << type;
    }
    existingPaths(withPreviewFiles ? MediaChoice::Previews : MediaChoice::Masters);
}

QVariant AssetPasteboard::retrieveData(const QString& type, QMetaType) const
{
    // A type that was not offered gets an invalid variant. IDs travel as a serialized property
    // list.
    if (!m_formats.contains(type))
        return {};
    const bool wantsPreviews = m_withPreviewFiles || QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    const MediaChoice choice = wantsPreviews ? MediaChoice::Previews : MediaChoice::Masters;
    if (type == kFileURLs)
        return fileURLs(choice);
    return type == pasteboard::kFCPXML ? fcpxml(choice) : plist::serialize(assetIDs(type));
}

QStringList AssetPasteboard::assetIDs(const QString& type) const
{
    QStringList ids;
    for (const AssetPtr& asset : m_assets) {
        if (isOfType(*asset, type))
            ids << asset->id();
    }
    return ids;
}

std::shared_future<QStringList> AssetPasteboard::existingPaths(MediaChoice choice) const
{
    if (!m_paths.contains(choice)) {
        const auto promise = std::make_shared<std::promise<QStringList>>();
        m_paths[choice] = promise->get_future();
        // Works on copies of the assets and the source, so it can finish even if this object is
        // deleted first.
        dispatch::background([promise, choice, assets = m_assets, source = m_source] {
            QStringList found;
            for (const AssetPtr& asset : assets) {
                const QString path = source.path(asset, goesAsPreview(*asset, choice));
                // A missing file keeps its place as an empty string, because `fileURLs` matches
                // paths to assets by index.
                found << (files::exists(path) ? path : QString());
            }
            promise->set_value(found);
        });
    }
    return m_paths[choice];
}

// Blocks until the search for files is done. On a network library, a missing master is replaced by
// its downloaded copy: if the second of three paths is empty, the ID of `m_assets[1]` is looked
// up, and without a copy only two URLs result. Previews have no such substitute.
QVariantList AssetPasteboard::fileURLs(MediaChoice choice) const
{
    const QStringList found = existingPaths(choice).get();
    const bool takesDownloads = choice == MediaChoice::Masters && m_library && m_library->isNetwork();
    QVariantList urls;
    for (qsizetype index = 0; index < found.size(); ++index) {
        const bool isDownloaded = found[index].isEmpty() && takesDownloads;
        const QString path = isDownloaded ? downloadedPathWithAssetID(m_assets[index]->id()) : found[index];
        if (!path.isEmpty())
            urls << QUrl::fromLocalFile(path);
    }
    return urls;
}

// The entry is made before the event loop starts, which is how a nested request finds it. An empty
// result after a cancel or a refusal is kept too, so each media choice brings up the sheet at most
// once for this object.
QByteArray AssetPasteboard::fcpxml(MediaChoice choice) const
{
    // A request that comes while the text is being made gets the empty one.
    if (const auto [known, isNew] = m_documents.try_emplace(choice); !isNew)
        return known->second;
    logLine("setDragItemsForType : %@", pasteboard::kFCPXML);
    // The drag may end and delete this object while the nested loop runs, so `m_documents` is
    // touched afterwards only if it still exists.
    const QPointer<const QObject> alive(this);
    const QByteArray text = makeDocumentBehindSheet({m_library, m_assets, choice, m_source});
    if (alive)
        m_documents[choice] = text;
    return text;
}

} // namespace interchange

/*
 * Moves annotations between the store, the clipboard and files. Pasting and importing both end in
 * the store's `copyAnnotations`, with an audio start and the asset's length as options; exporting
 * takes what the list view holds. Reading and writing files goes through `dispatch::run`, which
 * hands the first function's result to the second. Asset, length and annotations are captured
 * before a panel opens, because another asset may be shown by the time it is answered. Export
 * problems travel as texts, where empty means success.
 */
#include "app/annotations/AnnotationTransfer.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXDRMChecker.h"
#include "app/Utils/Preferences.h"
#include "app/Utils/TextUtilities.h"
#include "app/annotations/AnnotationListView.h"
#include "app/annotations/AnnotationRules.h"
#include "app/annotations/AnnotationStore.h"
#include "app/annotations/AnnotationTimeline.h"
#include "app/annotations/DXAnnotationImporter.h"
#include "app/annotations/ImportPanels.h"
#include "app/browser/search/AssetPresentation.h"
#include "app/interchange/export/AnnotationCSV.h"
#include "app/interchange/formats/DXFCPXXML.h"
#include "app/interchange/formats/Xmeml.h"
#include "app/players/core/AssetPlayerView.h"
#include "catalog-client/core/DXAsset.h"
#include "metadata-kit/DXMetadataExtractor.h"
#include "platform/Files.h"
#include "platform/PathComponent.h"

using namespace client;
using namespace interchange;
using DXAlertBox::showOKAlertBoxWithMessage;
using ExportType = AnnotationTransfer::ExportType;

namespace {

/// Texts are keys.
struct ExportFormat {
    // Without the dot: the save panel takes it bare, and `exportAnnotations` puts the dot in when
    // it proposes a file name.
    const char* extension;
    const char* title;
    const char* cantAdd;
    // Is filled in with the error of the failed write, unlike `cantAdd`, which stands alone.
    const char* cantWrite;
};

/// In the order of `ExportType`.
constexpr std::array kExportFormats{
    ExportFormat{"fcpxml", "inspector.annotation.export.save.fcpxxml", "inspector.annotation.export.save.error.fcpxxml",
                 "inspector.annotation.export.save.error.fcpxxml.writefile"},
    ExportFormat{"xml", "inspector.annotation.export.save.fcp7xml", "inspector.annotation.export.save.error.fcp7xml",
                 "inspector.annotation.export.save.error.fcp7xml.writefile"},
    ExportFormat{"xml", "inspector.annotation.export.save.premierexml",
                 "inspector.annotation.export.save.error.premierexml",
                 "inspector.annotation.export.save.error.premierexml.writefile"},
    ExportFormat{"csv", "inspector.annotation.export.save.csv", "", "inspector.annotation.export.save.error.csv"},
};

// CSV is the default branch, so a new `ExportType` needs its own case here, or it is written as
// CSV. It also needs an entry at its place in `kExportFormats`, where `at` throws for an index
// past the end.
std::unique_ptr<InterchangeDocument> makeDocument(ExportType type)
{
    switch (type) {
    case ExportType::FCPXML:
        return std::make_unique<DXFCPXXML>(fcpxEventStringFromDate(QDateTime::currentDateTime()),
                                           preferences::fcpxXMLVersion());
    case ExportType::FCP7XML:
        return std::make_unique<DXFCP7XML>();
    case ExportType::PremiereXML:
        return std::make_unique<DXPremiereXML>();
    default:
        return std::make_unique<AnnotationCSV>(AnnotationCSV::TagRows::OneForEach);
    }
}

/// Why an editor could not use the asset's master; empty when it can. Reads the disk.
QString problemWithMaster(const AssetPtr& asset)
{
    // A missing file is ruled out first, so the DRM check gets a path that exists.
    const QString path = presentation::mountMasterPath(asset);
    if (!files::exists(path))
        return LocalizedString("inspector.annotation.export.offlined");
    return DXDRMChecker::isDRMContent(path) ? LocalizedString("item.export.fcpx.protected.file") : QString();
}

/// Says what went wrong; empty when the file was written. Waits for the disk.
QString writeDocument(ExportType type, const AssetPtr& asset, const AnnotationList& annotations, const QString& path)
{
    const ExportFormat& format = kExportFormats.at(size_t(type));
    Medium medium = Medium::ofAsset(*asset);
    medium.annotations = annotations;
    // The XML formats need the path and media facts of the master, so an unreadable file ends the
    // export here. CSV does without them, which is why `canExport` allows it for an offline asset.
    if (type != ExportType::CSV) {
        medium.path = presentation::mountMasterPath(asset);
        const auto mediaInfo = DXMetadataExtractor::mediaInfoForFCPXFromFile(medium.path);
        if (!mediaInfo)
            return LocalizedString("inspector.annotation.export.unreadable");
        medium.mediaInfo = *mediaInfo;
    }
    const auto document = makeDocument(type);
    if (!document->addMediaWithURL(medium))
        return LocalizedString(format.cantAdd);
    const Result<> written = document->writeToFile(path);
    return written ? QString() : LocalizedString(format.cantWrite, written.error());
}

// Takes the empty text of success too, so it can receive the result of `writeDocument` directly.
void reportProblem(const QString& problem)
{
    if (!problem.isEmpty())
        showOKAlertBoxWithMessage(problem);
}

} // namespace

// Keeps references only, and uses them in callbacks that run after a method has returned, so all
// three must outlive this object.
AnnotationTransfer::AnnotationTransfer(AnnotationStore& store, const AnnotationTimeline& timeline,
                                       AnnotationListView& list)
    : m_store(store), m_timeline(timeline), m_list(list)
{}

/// Frames of a video, whole seconds of a sound.
qint64 AnnotationTransfer::durationValue() const
{
    // Callers must have made sure that there is a player, since it is dereferenced unchecked. The
    // cast cuts off fractions: a sound of 12.8 seconds counts as 12.
    const DXMoviePlayer& player = m_timeline.player()->player();
    return m_store.asset()->type() == AssetType::Video ? player.frameCount() : qint64(player.facts().duration);
}

// The clipboard.

void AnnotationTransfer::copy() const
{
    auto* data = new QMimeData;
    // The clipboard gets archived bytes rather than the annotations themselves, so later edits
    // don't change what will be pasted. `setMimeData` then takes ownership of `data`.
    data->setData(kAnnotationPasteboardType, DXAnnotation::archive(m_list.selectedAnnotations()));
    QGuiApplication::clipboard()->setMimeData(data);
}

bool AnnotationTransfer::canPaste() const
{
    if (!m_timeline.player())
        return false;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Looks at the format alone, without unpacking the content, so `paste` can still end up with
    // an empty list and then does nothing.
    return data && data->hasFormat(kAnnotationPasteboardType);
}

void AnnotationTransfer::paste()
{
    // `canPaste` also guarantees the player that `durationValue` needs below.
    if (!canPaste() || !checkAnnotationPermission())
        return;
    const AnnotationList pasted =
        DXAnnotation::unarchive(QGuiApplication::clipboard()->mimeData()->data(kAnnotationPasteboardType));
    const AnnotationCopyOptions options{qint64(audioStartSeconds(m_store.asset())), durationValue()};
    if (!pasted.isEmpty())
        m_store.copyAnnotations(m_store.asset(), pasted, options, "inspector.annotation.copy.failed");
}

// Importing.

void AnnotationTransfer::importAnnotationWithImportType(ImportType type)
{
    if (!checkAnnotationPermission() || !m_timeline.player())
        return;
    // Continuous playback would move on to another asset behind the sheet.
    m_timeline.player()->endPlay();
    const FileRequest request{.title = LocalizedString("inspector.annotation.import.select"),
                              .prompt = LocalizedString("inspector.annotation.import.select.button"),
                              .extensions = {type == ImportType::SRT ? "srt" : "fcpxml"},
                              .parent = m_list.window()};
    // Asset and length are taken now, as a pair. Read in the callback, they could belong to
    // another asset, or there might be no player left to ask.
    chooseFiles(request, this, [=, this, asset = m_store.asset(), length = durationValue()](const QStringList& paths) {
        const QString path = paths.first();
        // The cast gives both branches of the conditional one type, as two unrelated pointer types
        // would not compile.
        ImportPanel* panel = type == ImportType::SRT ? static_cast<ImportPanel*>(new DXImportSRTPanel(path))
                                                     : new DXImportFCPXMLPanel(path);
        panel->begin(m_list.window(), [=, this](int code) {
            // The panel's choices are read only on acceptance and go into the importer, so the
            // reading itself needs nothing from the panel.
            if (code == Sheet::Accepted)
                importFile({path, asset, panel->absoluteTime(), panel->mergeAnnotation()}, length);
        });
    });
}

void AnnotationTransfer::importFile(const DXAnnotationImporter& importer, qint64 durationValue)
{
    // Both functions capture copies of the importer. The caller passes a temporary, which may be
    // gone before the reading is done.
    dispatch::run(
        this, [importer] { return importer.read(); },
        [=, this](const Result<ImportedAnnotations>& found) {
            const QString failureKey = "inspector.annotation.import.annotation";
            if (!found) {
                // A failed read raises an alert, found annotations go to the store, and a file
                // that was read but held none ends quietly.
                showOKAlertBoxWithMessage(LocalizedString(failureKey, found.error()));
            } else if (!found->annotations.isEmpty()) {
                // The asset is the one captured when the import began, not the one shown now. The
                // audio start comes from the file's reader here, while `paste` works it out from
                // the asset.
                m_store.copyAnnotations(importer.asset, found->annotations,
                                        {found->assetAudioStartSeconds, durationValue}, failureKey);
            }
        });
}

// Exporting.

bool AnnotationTransfer::canExport(ExportType type) const
{
    // An asset passes in any online state but `No`. Whether its master can really be used is
    // settled later, from the disk, by `problemWithMaster`.
    return !m_list.items().isEmpty() &&
           (type == ExportType::CSV || presentation::online(m_store.asset()) != presentation::Online::No);
}

// Goes in three steps: check the master, ask for a path, write the document. The check comes first
// so that nobody has to choose a file name for an export that can't work.
void AnnotationTransfer::exportAnnotations(ExportType type)
{
    const AssetPtr asset = m_store.asset();
    AnnotationList listed; // Copies, for the background.
    // Copying the list alone would still share the annotation objects, and an edit could then
    // change them while `writeDocument` reads them.
    for (const AnnotationPtr& item : m_list.items())
        listed << std::make_shared<DXAnnotation>(*item);

    const ExportFormat& format = kExportFormats.at(size_t(type));
    const FileRequest request{.kind = FileRequest::Kind::Save,
                              .title = LocalizedString(format.title),
                              .startPath =
                                  PathComponent::reduce(asset->name(), "Annotations").text() + '.' + format.extension,
                              .extensions = {format.extension},
                              .parent = m_list.window()};
    const auto write = [=, this](const QStringList& paths) {
        dispatch::run(
            this, [=] { return writeDocument(type, asset, listed, paths.first()); }, reportProblem);
    };
    // CSV answers with an empty text without looking at the disk, so it goes straight on to the
    // save panel.
    dispatch::run(
        this, [=] { return type == ExportType::CSV ? QString() : problemWithMaster(asset); },
        [=, this](const QString& problem) {
            problem.isEmpty() ? chooseFiles(request, this, write) : reportProblem(problem);
        });
}

/*
 * Turns a send or export command for a set of assets into an XML or CSV document, then opens it in
 * Final Cut or saves it. handOff describes the command as a Job, settles the path and passes the
 * job to start, which shows progress and runs buildAndWrite in the background. That builds and
 * writes the document and answers with an Ending, which conclude turns into an alert, an opened
 * editor, or both. The Job travels by value, so its fields must be filled in before start hands
 * copies of it to the two callbacks.
 */
#include "app/interchange/export/HandOff.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/Utils/TextUtilities.h"
#include "app/interchange/export/AnnotationCSV.h"
#include "app/interchange/export/ProgressLine.h"
#include "app/interchange/formats/DXFCPXXML.h"
#include "app/interchange/formats/Xmeml.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/DXProgressWindow.h"
#include "controls/Figures.h"
#include "metadata-kit/DXMediaInfo.h"
#include "metadata-kit/DXMetadataExtractor.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Identifiers.h"
#include "platform/Log.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/desktop/Editors.h"

using namespace client;

namespace interchange {
namespace {

enum class Format { FCPXML, Premiere, FCP7, CSV };

struct FormatTraits {
    const char* extension;
    const char* logName;
    // Text keys.
    const char* title;
    const char* nothingExported;
    const char* cannotWrite;
    const char* partlyExported;
};

const FormatTraits& traitsOf(Format format)
{
    // The rows stand in the order of Format, whose value is the index: FCP7 is 2 and takes the
    // third row. A new format needs its row at the same place here, and a larger array.
    static constexpr std::array<FormatTraits, 4> kTraits{{
        {"fcpxml", "FCP X XML", "item.export.fcpx", "item.export.fcpx.cant.generate.xml", "item.export.fcpx.cant.write",
         "item.export.fcpx.partial.cant.generate"},
        {"xml", "Premiere XML", "item.export.premiere", "item.export.premiere.cant.generate.xml",
         "item.export.premiere.cant.write", "item.export.premiere.partial.cant.generate"},
        {"xml", "FCP 7 XML", "item.export.fcp7", "item.export.fcp7.cant.generate.xml", "item.export.fcp7.cant.write",
         "item.export.fcp7.partial.cant.generate"},
        {"csv", "CSV", "item.export.csv", "item.export.csv.cant.generate.csv", "item.export.csv.cant.write",
         "item.export.csv.partial.cant.generate"},
    }};
    return kTraits[static_cast<size_t>(format)];
}

/// One send or export, from the command to its outcome.
struct Job {
    enum class Destination { Editor, File };

    Destination destination;
    Format format;
    MediaChoice choice = MediaChoice::Masters;
    // This also decides what goes into the document: without it, masters go without their asset
    // UIDs, and a CSV that falls short gets a different text.
    bool withProgress = false;
    ExportPass pass;
    // Empty until handOff has settled it: a new temporary file for a send, the user's choice for
    // an export.
    QString path;
    HandOffStyle style;

    bool sends() const { return destination == Destination::Editor; }
    bool isForFCPX() const { return format == Format::FCPXML; }
};

// Splits a command into destination, format and choice of files. Where no choice is given, the job
// keeps Masters. A new command needs a case here, because the end of the switch must not be
// reached.
Job jobOf(content::HandOff kind)
{
    using enum content::HandOff;
    using enum Job::Destination;
    switch (kind) {
    case SendToFCPX:
        return {Editor, Format::FCPXML};
    case SendToFCPXWithPreviewFiles:
        return {Editor, Format::FCPXML, MediaChoice::Previews};
    case SendToFCPXTogetherPreviewFiles:
        return {Editor, Format::FCPXML, MediaChoice::MastersWithProxies};
    case SendToFCP7:
        return {Editor, Format::FCP7};
    case ExportFCPXML:
        return {File, Format::FCPXML};
    case ExportFCPXMLWithPreviewFiles:
        return {File, Format::FCPXML, MediaChoice::Previews};
    case ExportFCPXMLTogetherPreviewFiles:
        return {File, Format::FCPXML, MediaChoice::MastersWithProxies};
    case ExportPremiereXML:
        return {File, Format::Premiere};
    case ExportFCP7XML:
        return {File, Format::FCP7};
    case ExportCSV:
        return {File, Format::CSV, MediaChoice::NoFiles};
    }
    Q_UNREACHABLE();
}

// Reads withProgress as well as the format and the choice, so all three must be set on the job
// before this call.
MediaSource sourceFor(const Job& job)
{
    MediaSource source = libraryMediaSource();
    if (job.format == Format::FCP7)
        source.mediaInfo = DXMediaInfo::mediaInfoForFCPXWithPath;
    // A few masters go without our IDs, so that the editor identifies their media by itself.
    if (job.choice == MediaChoice::Masters && !job.withProgress)
        source.adjust = [](Medium& medium, bool) { medium.assetUID.clear(); };
    return source;
}

std::unique_ptr<InterchangeDocument> documentFor(const Job& job)
{
    switch (job.format) {
    case Format::FCPXML: {
        // Version 1.9 is forced just when proxies were asked for and the installed editor can take
        // it. With an older editor the version from the preferences is used, even for a job with
        // proxies.
        const bool takesProxies =
            job.choice == MediaChoice::MastersWithProxies && desktop::isAvailableFCPVersionForFCPXML_1_9();
        const QString today = fcpxEventStringFromDate(Clock::now()).replace('/', ':');
        return std::make_unique<DXFCPXXML>(job.style.eventName.isEmpty() ? today : job.style.eventName,
                                           takesProxies ? DXFCPXXML_STRING_XML_VERSION_19
                                                        : preferences::fcpxXMLVersion());
    }
    case Format::Premiere:
        return std::make_unique<DXPremiereXML>();
    case Format::FCP7:
        return std::make_unique<DXFCP7XML>();
    case Format::CSV:
        return std::make_unique<AnnotationCSV>();
    }
    Q_UNREACHABLE();
}

// Picks the most telling cause. For one asset exported as CSV the annotation error is that cause,
// so its own description is shown; with several assets it is merely the last error, and a general
// text serves. A send tells apart files that were offline and a document that couldn't be made.
QString whyNothingWasAdded(const Job& job, const PassOutcome& outcome)
{
    if (!job.sends()) {
        const bool hasOneCause = job.format == Format::CSV && job.pass.assets.size() == 1 && outcome.annotationError;
        return hasOneCause ? outcome.annotationError->description
                           : LocalizedString(traitsOf(job.format).nothingExported);
    }
    if (job.isForFCPX())
        return LocalizedString(outcome.refusalKey(job.choice, DXAppData::sharedData().isMountedLibrary()));
    return LocalizedString(outcome.offlined ? "item.sendfcp7.no.onlineitems" : "item.sendfcp7.cant.generate.xml");
}

// Both fields may be set, since a document can be written and still leave something to tell. With
// neither, as after a cancel, conclude does nothing.
struct Ending {
    bool isWritten = false;
    QString alert;
};

/// Runs in the background.
Ending buildAndWrite(const Job& job, const ProgressLine& line)
{
    const FormatTraits& traits = traitsOf(job.format);
    const qsizetype total = job.pass.assets.size();
    const auto document = documentFor(job);
    const PassOutcome outcome =
        job.pass.run(*document, [&](const QString& name, qsizetype count) { line.reportCount(name, count, total); });
    if (outcome.cancelled)
        return {};
    if (outcome.addedCount == 0)
        return {.alert = whyNothingWasAdded(job, outcome)};

    // A failed write leaves isWritten false, which keeps conclude from opening the editor.
    if (const Result<> written = document->writeToFile(job.path); !written) {
        const char* sendKey = job.isForFCPX() ? "item.sendfcpx.cant.writeto" : "item.sendfcp7.cant.writeto";
        return {.alert =
                    LocalizedString(job.sends() ? sendKey : traits.cannotWrite) + "\n\n" + written.error().description};
    }
    QStringList told;
    // exportedCount leaves out assets that were not added and those added without all their
    // annotations, so 11 out of 12 brings this text. A send does not mention it, but does tell of
    // annotations left out below.
    if (!job.sends() && outcome.exportedCount != total) {
        const bool isShortList = job.format == Format::CSV && !job.withProgress;
        told << LocalizedString(isShortList ? "item.export.csv.error" : traits.partlyExported);
    }
    if (const qsizetype leftOut = document->leftOutAnnotationCount(); leftOut > 0)
        told << LocalizedString("item.export.fcpx.annotations.left.out", decimalString(leftOut));
    return {true, told.join("\n\n")};
}

void conclude(const Job& job, const Ending& ending)
{
    if (!ending.alert.isEmpty())
        DXAlertBox::showOKAlertBoxWithMessage(ending.alert);
    if (!job.sends() || !ending.isWritten)
        return;
    logLine("fcpXML : %@", job.path);
    const Result<> opened =
        desktop::openInEditor(job.isForFCPX() ? desktop::kFinalCutProX : desktop::kFinalCutPro7, job.path);
    if (!opened)
        DXAlertBox::showError(LocalizedString("item.send.cant.open.editor"), opened.error());
}

// Shows the standard sheet and ties it to the job's cancel token. Each text has three keys: the
// first for an export in whatever format, the others for a send to either editor.
HandOffProgress beginSheet(const Job& job)
{
    const auto text = [&](const char* exporting, const char* toFCPX, const char* toFCP7) {
        return LocalizedString(!job.sends() ? exporting : job.isForFCPX() ? toFCPX : toFCP7);
    };
    auto* sheet = new DXProgressWindow(text(traitsOf(job.format).title, "sendfcpx.title", "sendfcp7.title"));
    sheet->setMessage(text("export.title.preparing", "sendfcpx.preparing", "sendfcp7.preparing"));
    sheet->setStatus(formatText(text("export.status.total", "sendfcpx.status.total", "sendfcp7.status.total"),
                                decimalString(job.pass.assets.size())));
    // Destroying the sheet while the pass runs cancels the pass. The token is captured by value,
    // since the sheet can't be asked for it at that point.
    QObject::connect(sheet, &QObject::destroyed, [cancel = sheet->cancelToken()] { cancel.cancel(); });
    sheet->begin(appWindow());
    // The sheet may be gone before the work ends, so the closing function holds it by QPointer and
    // checks it first.
    return {ProgressLine(sheet), sheet->cancelToken(), [shown = QPointer(sheet)] {
                if (shown)
                    shown->accept();
            }};
}

// Without progress the default HandOffProgress stands in: its line shows nothing and its end is
// empty, hence the check before end is called.
void start(Job job, const QObject* context)
{
    HandOffProgress progress;
    if (job.withProgress)
        progress = job.style.beginProgress ? job.style.beginProgress() : beginSheet(job);
    // The token must be in the job before the lambdas below copy it: the pass gets it through one
    // copy, and the other is asked at the end whether the user cancelled.
    job.pass.cancel = progress.cancel;
    dispatch::run(
        context, [job, line = progress.line] { return buildAndWrite(job, line); },
        [job, end = progress.end](const Ending& ending) {
            // Cancel may have come after the last asset, and must still keep the editor from opening.
            const bool isCalledOff = job.sends() && job.pass.cancel.isCancelled();
            // Whether the job was called off is read before this call, because closing the sheet
            // may destroy it, and its destruction cancels the token. Read afterwards, a finished
            // send could pass for a cancelled one and lose its file.
            if (end)
                end();
            // A send that is called off has its temporary file thrown away. An export that was
            // finished before a late cancel keeps its file and is reported as usual.
            isCalledOff ? files::discard(job.path) : conclude(job, ending);
        });
}

} // namespace

MediaSource libraryMediaSource()
{
    return {.mediaInfo = DXMetadataExtractor::mediaInfoForFCPXFromFile};
}

// A send starts at once. An export first asks for a path and starts from the answer, so its
// progress appears after the file has been chosen.
void handOff(content::HandOff kind, const AssetList& assets, bool withProgress, const QObject* context,
             const HandOffStyle& style)
{
    Job job = jobOf(kind);
    const FormatTraits& traits = traitsOf(job.format);
    job.withProgress = withProgress;
    job.style = style;
    // A source from the style replaces the library's as a whole, and with it the separate reader
    // for FCP 7 and the clearing of UIDs that sourceFor sets up.
    job.pass = {DXAppData::sharedData().currentLibrary(), assets, job.choice, style.source.value_or(sourceFor(job)),
                traits.logName};
    if (job.sends()) {
        // A new UUID gives each send a file of its own, so a second send does not overwrite a
        // document that the editor may still be reading.
        job.path = paths::join(folders::temporary(), paths::appendExtension(newUUID(), traits.extension));
        return start(job, context);
    }

    const QString name = PathComponent::reduce(assets.size() == 1 ? assets.first()->name() : "", "Untitled").text();
    chooseFiles({.kind = FileRequest::Kind::Save,
                 .title = LocalizedString(traits.title),
                 .startPath = paths::appendExtension(name, traits.extension),
                 .extensions = {traits.extension}},
                context, [job, context](const QStringList& chosen) mutable {
                    job.path = chosen.first();
                    start(job, context);
                });
}

} // namespace interchange

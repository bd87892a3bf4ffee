/*
 * Runs an FCPXML import as a chain of background steps behind a sheet: analyse the document, look
 * for clips the catalog already holds, show the findings, and import once the user accepts. Each
 * step hands its result to a callback that starts the next one, waits for the user or closes the
 * sheet. The LibraryImport made after the analysis carries the check's findings into the import,
 * so both must use the same object. Each stretch of work between beginProgress and endProgress has
 * one progress window and one cancel token, and the Import button stays disabled during it.
 */
#include "app/interchange/library-import/DXImportFCPXLibraryPanel.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/Notifications.h"
#include "app/interchange/export/ProgressLine.h"
#include "app/interchange/library-import/AnalysisBrowser.h"
#include "controls/DXProgressWindow.h"
#include "controls/Figures.h"
#include "platform/Paths.h"
#include "platform/Texts.h"

namespace interchange {

DXImportFCPXLibraryPanel::DXImportFCPXLibraryPanel(client::LibraryPtr library)
    : Sheet(LocalizedString("fcpxlibrary.import.title")), m_library(std::move(library)), m_browser(new AnalysisBrowser),
      m_replaceDuplicatedMedia(new QCheckBox(LocalizedString("fcpxlibrary.import.replace")))
{
    body()->addWidget(m_browser, 1);
    addAccessory(m_replaceDuplicatedMedia);
    m_replaceDuplicatedMedia->setToolTip(LocalizedString("fcpxlibrary.import.replace.tip"));
    m_replaceDuplicatedMedia->hide();
    addCancelButton();
    m_importButton = addDefaultButton(LocalizedString("fcpxlibrary.import.button"));
    setResizable({1040, 560});
}

DXImportFCPXLibraryPanel::~DXImportFCPXLibraryPanel()
{
    // Background work may still be running here. It holds its own copy of the token and a share of
    // the import, not the panel, so cancelling lets it stop at its next check.
    m_cancel.cancel();
}

void DXImportFCPXLibraryPanel::analyzeFCPXLibraryXML(const QByteArray& fcpXML, QWidget* window)
{
    begin(window);
    beginProgress(LocalizedString("fcpxlibrary.message.analyze.title"));
    // Built after beginProgress, which replaces both the progress window and the token. Returning
    // false tells the analyser that the user has cancelled.
    const auto found = [line = ProgressLine(m_progress), cancel = m_cancel](const QString& path, qsizetype count) {
        line.report(paths::fileName(path), LocalizedString("import.extracting.totalitems", decimalString(count)));
        return !cancel.isCancelled();
    };
    dispatch::run(
        this, [fcpXML, found] { return DXFCPXAnalyzer::fcpAnalysisWithXML(fcpXML, found); },
        [this](const Result<DXFCPXAnalyzer>& analysis) {
            if (!analysis)
                return giveUp(LocalizedString("fcpxlibrary.message.analyze.error"), analysis.error());
            m_import = std::make_shared<LibraryImport>(m_library, *analysis);
            checkDuplicatedMedia();
        });
}

void DXImportFCPXLibraryPanel::checkDuplicatedMedia()
{
    m_progress->setTitle(LocalizedString("fcpxlibrary.message.check.duplicate.media"));
    dispatch::run(
        this,
        [import = m_import, cancel = m_cancel, counter = clipCounter()] {
            return import->checkDuplicatedMedia(cancel, counter);
        },
        [this](const Result<>& checked) {
            // A cancel can come after the check last looked at the token, for instance during its
            // final event, and then the check still reports success. Testing the token here turns
            // that into a cancellation.
            if (checked && !m_cancel.isCancelled())
                return becomeReady();
            giveUp(LocalizedString("fcpxlibrary.message.import.error"), checked ? Error::cancelled() : checked.error());
        });
}

void DXImportFCPXLibraryPanel::becomeReady()
{
    const bool isKnown = m_import->isExistFCPXLibrary();
    const DXFCPXAnalyzer& analysis = m_import->analysis();
    const QString& name = analysis.fcpLibraryItem.libraryName;
    const qsizetype clipCount = analysis.fcpAssetClipItems.size();
    const qsizetype knownCount = m_import->duplicateCount();
    // Each says what Import will really add, so that an import that brings no clip is no surprise.
    if (clipCount == 0) {
        setSubtitle(LocalizedString(analysis.projectClipCount > 0 ? "fcpxlibrary.import.desc.projects.only"
                                                                  : "fcpxlibrary.import.desc.events.only",
                                    name));
    } else if (knownCount == clipCount) {
        // Zero clips were caught above, since 0 of 0 would pass here as all known.
        setSubtitle(LocalizedString("fcpxlibrary.import.desc.all.known", name));
    } else if (knownCount > 0) {
        // With 4 of 10 clips known, the text gets 6 to add and 10 in all.
        setSubtitle(LocalizedString("fcpxlibrary.import.desc.some.known", name, decimalString(clipCount - knownCount),
                                    decimalString(clipCount)));
    } else {
        setSubtitle(
            LocalizedString(isKnown ? "fcpxlibrary.import.desc.duplicated" : "fcpxlibrary.import.desc.new", name));
    }
    if (analysis.refusedCount > 0) {
        showProblem(analysis.refusedCount == 1
                        ? LocalizedString("fcpxlibrary.import.refused.one")
                        : LocalizedString("fcpxlibrary.import.refused.many", decimalString(analysis.refusedCount)));
    }
    m_replaceDuplicatedMedia->setVisible(isKnown && knownCount > 0); // Else there is nothing to replace.
    m_browser->setAnalysis(analysis);
    endProgress();
}

void DXImportFCPXLibraryPanel::accept()
{
    // This comes first, as the closure below captures the new token and, through clipCounter, the
    // new window. The check box is read here, before the work leaves for the background.
    beginProgress(LocalizedString("fcpxlibrary.message.import.media"));
    dispatch::run(
        this,
        [import = m_import, replace = m_replaceDuplicatedMedia->isChecked(), cancel = m_cancel,
         counter = clipCounter()] { return import->importXMLFromFCPX(replace, cancel, counter); },
        [this](const Result<LibraryImport::Outcome>& outcome) { finishImportFCPXLibrary(outcome); });
}

void DXImportFCPXLibraryPanel::finishImportFCPXLibrary(const Result<LibraryImport::Outcome>& outcome)
{
    endProgress();
    // The import could not begin. The sheet stays open with its button enabled again, so the user
    // may retry.
    if (!outcome)
        return DXAlertBox::showError(LocalizedString("fcpxlibrary.message.import.error"), outcome.error());

    const bool cancelled = m_cancel.isCancelled();
    // Calling done closes the sheet directly; the overridden accept would start another import. A
    // cancelled import still announces the library if some clips were dealt with, and a finished
    // one does so even with no clips.
    done(cancelled ? Rejected : Accepted);
    if (!cancelled || outcome->importCount > 0)
        NOTI_FCPX_IMPORT_COMPLETED.post(outcome->fcpxLibrary);
    if (outcome->failedCount > 0) {
        DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("fcpxlibrary.message.import.partial",
                                                              decimalString(outcome->failedCount),
                                                              decimalString(outcome->importCount)));
    }
}

void DXImportFCPXLibraryPanel::giveUp(const QString& message, const Error& error)
{
    endProgress();
    done(Rejected);
    DXAlertBox::showError(message, error);
}

void DXImportFCPXLibraryPanel::beginProgress(const QString& title)
{
    m_importButton->setEnabled(false);
    m_progress = new DXProgressWindow(title);
    m_cancel = m_progress->cancelToken();
    m_progress->begin(this);
}

void DXImportFCPXLibraryPanel::endProgress()
{
    m_progress->accept();
    m_importButton->setEnabled(true);
}

LibraryImport::Progress DXImportFCPXLibraryPanel::clipCounter() const
{
    return [line = ProgressLine(m_progress),
            total = m_import->analysis().fcpAssetClipItems.size()](const DXFCPXAssetItem& clip, qsizetype count) {
        line.reportCount(paths::fileName(clip.path), count, total);
    };
}

} // namespace interchange

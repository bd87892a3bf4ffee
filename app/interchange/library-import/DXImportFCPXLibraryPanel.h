#pragma once

#include "app/interchange/library-import/LibraryImport.h"
#include "controls/Sheet.h"

#include <QPointer>

class DXProgressWindow;
class QCheckBox;

namespace interchange {

class AnalysisBrowser;

/// The sheet that shows what an FCPXML document holds, and imports it into a library once the user agrees.
class DXImportFCPXLibraryPanel : public Sheet {
public:
    explicit DXImportFCPXLibraryPanel(client::LibraryPtr library);
    ~DXImportFCPXLibraryPanel() override;

    /// Begins the sheet over the window, and reads the document. The sheet ends by itself when that fails.
    void analyzeFCPXLibraryXML(const QByteArray& fcpXML, QWidget* window);

    /// Imports.
    void accept() override;

private:
    void checkDuplicatedMedia();
    void becomeReady();
    void finishImportFCPXLibrary(const Result<LibraryImport::Outcome>& outcome);
    void giveUp(const QString& message, const Error& error);

    void beginProgress(const QString& title);
    void endProgress();
    LibraryImport::Progress clipCounter() const;

    const client::LibraryPtr m_library;
    std::shared_ptr<LibraryImport> m_import; ///< Shared with the background work.
    CancelToken m_cancel;
    AnalysisBrowser* m_browser;
    QCheckBox* m_replaceDuplicatedMedia;
    QPushButton* m_importButton;
    QPointer<DXProgressWindow> m_progress;
};

} // namespace interchange

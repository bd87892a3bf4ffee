/*
 * Brings a Final Cut Pro library into the catalog from a drop, an opened file or a chosen one. All
 * three end in `importLibrary`, which takes a function that yields the text, so that reading
 * happens in the background. Back on the main thread, it shows either an alert or the import
 * panel.
 */
#include "app/interchange/FCPXMLDrops.h"

#include "app/Utils/AppProfile.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/DXAppData.h"
#include "app/interchange/library-import/DXImportFCPXLibraryPanel.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLiveFolder.h"
#include "platform/Files.h"
#include "platform/Texts.h"

using namespace client;

namespace interchange {
namespace {

void alert(const QString& message)
{
    DXAlertBox::showOKAlertBoxWithMessage(message);
}

} // namespace

// True means only that the drop holds FCPXML; reading it or finding a library in it can still fail
// later, with an alert.
bool FCPXMLDrops::dragFCPXXMLInFCPXLibraries(const QMimeData& data)
{
    const FCPXMLText source = fcpxmlTextOf(data);
    if (!source)
        return refuseDrop(LocalizedString("fcpxlibrary.message.fcpx.xml.cant.dragdrop"));
    importLibrary(source);
    return true;
}

void FCPXMLDrops::openFile(const QString& path)
{
    importLibrary([path] { return files::read(path); });
}

void FCPXMLDrops::chooseFile()
{
    chooseFiles({.title = LocalizedString("fcpxlibrary.import.title"), .extensions = {"fcpxml"}}, this,
                [this](const QStringList& chosen) { openFile(chosen.first()); });
}

void FCPXMLDrops::importLibrary(const FCPXMLText& source)
{
    dispatch::run(
        this,
        [source]() -> Result<QByteArray> {
            const auto text = source();
            // A failed read passes through with its own error; only text that was read but names
            // no library gets this one.
            if (text && !DXFCPXAnalyzer::analyzeLibraryIDWithFCPXML(*text))
                return Error{.description = LocalizedString("fcpxlibrary.message.not.found.library")};
            return text;
        },
        [](const Result<QByteArray>& text) {
            const DXAppData& data = DXAppData::sharedData();
            if (!text)
                return alert(text.error().description);
            // Checked after the background work, so it applies to the library that is open when
            // the panel would appear.
            if (!data.isLocalLibrary())
                return alert(LocalizedString("fcpxlibrary.message.needs.local.library"));
            (new DXImportFCPXLibraryPanel(data.currentLibrary()))->analyzeFCPXLibraryXML(*text, appWindow());
        });
}

} // namespace interchange

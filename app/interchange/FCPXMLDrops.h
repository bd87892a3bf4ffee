#pragma once

#include "catalog-client/core/Models.h"
#include "platform/PathComponent.h"
#include "platform/Result.h"

#include <QObject>

class QMimeData;

namespace interchange {

/// Takes in FCPXML that comes from the editor in a drag, or as a file. A drop is answered at once; the work, and any
/// alert, follow afterwards.
class FCPXMLDrops : public QObject {
public:
    using QObject::QObject;

    /// Saves the document in the folder, and has it catalogued.
    bool dragFCPXXMLInLiveFolder(const QMimeData& data, const client::LiveFolderPtr& folder);

    /// Both offer to import the Final Cut Pro library that the document comes from.
    bool dragFCPXXMLInFCPXLibraries(const QMimeData& data);
    void openFile(const QString& path);

    /// Asks for the file first.
    void chooseFile();

private:
    using TextSource = std::function<Result<QByteArray>()>;

    static TextSource textOf(const QMimeData& data);
    void importLibrary(const TextSource& source);
    void scan(const QString& path, const client::LiveFolderPtr& folder);
    void refreshScannedFCPXML(const QString& path, const client::LiveFolderPtr& folder, int retry);
};

/// The file name for a dropped document, after its first event, project, clip or library; nothing when it has none.
std::optional<PathComponent> filePathFromFCPXML(const QByteArray& text);

} // namespace interchange

#pragma once

#include "catalog-client/core/Models.h"
#include "platform/PathComponent.h"
#include "platform/Result.h"

#include <QObject>

class QMimeData;

namespace interchange {

/// Gives a dropped document's text, which may mean reading a file: call it in the background.
using FCPXMLText = std::function<Result<QByteArray>()>;

/// The FCPXML that a drag carries, as the editor's own type or as a file; empty when it carries none.
FCPXMLText fcpxmlTextOf(const QMimeData& data);

/// Answers false, and alerts afterwards: the other program waits until its drop has been answered.
bool refuseDrop(const QString& message);

/// The file name for a dropped document, after its first event, project, clip or library; nothing when it has none.
std::optional<PathComponent> filePathFromFCPXML(const QByteArray& text);

/// Saves documents that are dropped on a live folder in that folder, and has them catalogued.
class LiveFolderFCPXMLDrop : public QObject {
public:
    using QObject::QObject;

    /// Answers at once; the work, and any alert, follow afterwards.
    bool dragFCPXXMLInLiveFolder(const FCPXMLText& source, const client::LiveFolderPtr& folder);

private:
    void scan(const QString& path, const client::LiveFolderPtr& folder);
    void refreshScannedFCPXML(const QString& path, const client::LiveFolderPtr& folder, int retry);
};

} // namespace interchange

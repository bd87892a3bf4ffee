#pragma once

#include "app/interchange/export/LiveFolderFCPXMLDrop.h"

namespace interchange {

/// Takes in FCPXML that comes from the editor in a drag, or as a file. A drop is answered at once; the work, and any
/// alert, follow afterwards.
class FCPXMLDrops : public QObject {
public:
    using QObject::QObject;

    /// Saves the document in the folder, and has it catalogued.
    bool dragFCPXXMLInLiveFolder(const QMimeData& data, const client::LiveFolderPtr& folder)
    {
        return m_liveFolderDrop.dragFCPXXMLInLiveFolder(fcpxmlTextOf(data), folder);
    }

    /// Both offer to import the Final Cut Pro library that the document comes from.
    bool dragFCPXXMLInFCPXLibraries(const QMimeData& data);
    void openFile(const QString& path);

    /// Asks for the file first.
    void chooseFile();

private:
    void importLibrary(const FCPXMLText& source);

    LiveFolderFCPXMLDrop m_liveFolderDrop;
};

} // namespace interchange

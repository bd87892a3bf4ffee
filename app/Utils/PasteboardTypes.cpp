/*
 * Recognises FCPXML by the file name alone, without opening it, and accepts a drag only when it
 * holds exactly one such path.
 */
#include "app/Utils/PasteboardTypes.h"

#include "controls/DXSlateDragDropButton.h"

namespace pasteboard {

bool isFCPXMLPath(const QString& path)
{
    return path.endsWith(u".fcpxml", Qt::CaseInsensitive);
}

QString fcpxmlFile(const QMimeData& data)
{
    const QStringList paths = localPaths(&data);
    return paths.size() == 1 && isFCPXMLPath(paths.first()) ? paths.first() : QString();
}

} // namespace pasteboard

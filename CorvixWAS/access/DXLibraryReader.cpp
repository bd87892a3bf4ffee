/*
 * Both lookups load the registry's property list, turn each item of its library array into a
 * LibraryEntry and pass over what has no package folder. A registry that can't be read is logged
 * and then looks to the caller like one without a match.
 */
#include "CorvixWAS/access/DXLibraryReader.h"

#include "platform/Log.h"
#include "platform/PropertyList.h"
#include "service-links/request/DXUtilities.h"
#include "service-links/request/Vocabulary.h"

namespace server::DXLibraryReader {

std::optional<LibraryEntry> libraryForDBName(const QString& dbName)
{
    const auto registry = plist::readMapOrEmpty(DXUtilities::localLibraryFilePath());
    if (!registry) {
        logLine("%@", registry.error());
        return std::nullopt;
    }
    std::optional<LibraryEntry> found;
    for (const QVariant& item : registry->value(kDXCorvixLibrary).toList()) {
        LibraryEntry entry = LibraryEntry::fromDictionary(item.toMap());
        // The loop goes on after a match and the folder is tested only afterwards: if the first of
        // two entries "A" has a folder and the last has none, the answer is nothing.
        if (entry.dbName == dbName)
            found = std::move(entry);
    }
    // An empty name would match an entry that has no name, so it is refused even when something
    // was found.
    if (dbName.isEmpty() || !found || found->packageFolder.isEmpty()) {
        logLine("Not found a package folder for %@", dbName);
        return std::nullopt;
    }
    return found;
}

QList<LibraryEntry> libraries()
{
    const auto registry = plist::readMapOrEmpty(DXUtilities::localLibraryFilePath());
    if (!registry) {
        logLine("%@", registry.error());
        return {};
    }
    QList<LibraryEntry> entries;
    for (const QVariant& item : registry->value(kDXCorvixLibrary).toList()) {
        LibraryEntry entry = LibraryEntry::fromDictionary(item.toMap());
        if (!entry.packageFolder.isEmpty())
            entries.append(std::move(entry));
    }
    return entries;
}

} // namespace server::DXLibraryReader

/*
 * Translates a library between its dictionary form and the server's struct. Reading goes through
 * the accessors of the global ::LibraryEntry, while writing spells out the keys here. A new field
 * therefore needs a line in both functions, or it is lost between reading and writing.
 */
#include "CorvixWAS/access/LibraryEntry.h"

#include "service-links/request/LibraryEntry.h"

namespace server {

namespace {

// Used for a dictionary that lacks kDXVersionInfo; one that has the key keeps its own value, even
// an empty one.
const QString kPackageVersion = QStringLiteral("1.1");

} // namespace

LibraryEntry LibraryEntry::fromDictionary(const QVariantMap& dictionary)
{
    // The leading :: matters: in this function the plain name means the server's own struct.
    const ::LibraryEntry stored(dictionary);
    // These initializers must stay in the order in which the struct declares its fields, as C++20
    // demands. The version is read straight from the dictionary, where the default can be given.
    return {.address = stored.addressForLibrary(),
            .dbName = stored.dbNameForLibrary(),
            .descriptions = stored.descriptionForLibrary(),
            .name = stored.nameForLibrary(),
            .packageFolder = stored.packageFolderForLibrary(),
            .port = stored.portForLibrary(),
            .isShared = stored.sharedForLibrary(),
            .type = static_cast<LibraryType>(stored.typeForLibrary()),
            .mountPath = stored.mountPath(),
            .userID = stored.userID(),
            .isUploadable = stored.isUploadableForLibrary(),
            .isEditable = stored.isEditableForLibrary(),
            .hasReferenceFile = stored.hasReferenceFileForLibrary(),
            .versionNumber = dictionary.value(kDXVersionInfo, kPackageVersion).toString(),
            .projectHashValue = stored.projectHashValueForLibrary(),
            .liveFolderHashValue = stored.liveFolderHashValueForLibrary(),
            .fcpxLibraryHashValue = stored.fcpxLibraryHashValueForLibrary()};
}

QVariantMap LibraryEntry::dictionary() const
{
    // The "userpassword" key is written with an empty text, so a reader still finds the key. The
    // type needs its cast because a scoped enum doesn't turn into a number by itself.
    return {{kDXLibraryAddress, address},
            {kDXLibraryDatabaseName, dbName},
            {kDXLibraryDescription, descriptions},
            {kDXLibraryName, name},
            {kDXLibraryPackageFolder, packageFolder},
            {kDXLibraryPort, port},
            {kDXLibraryShared, isShared},
            {kDXLibraryType, static_cast<qint64>(type)},
            {"mountpath", mountPath},
            {"userid", userID},
            {"userpassword", ""},
            {"uploadable", isUploadable},
            {"editable", isEditable},
            {"hasreffile", hasReferenceFile},
            {kDXResponseKeyProjectHash, projectHashValue},
            {kDXVersionInfo, versionNumber},
            {kDXResponseKeyLiveFolderHash, liveFolderHashValue},
            {kDXResponseKeyFCPXLibraryHash, fcpxLibraryHashValue}};
}

} // namespace server

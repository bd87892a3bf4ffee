/*
 * Brings a server's libraries and custom metadata fields into this computer's own lists. Libraries
 * are matched by their database name: unlisted ones are added, and listed network ones get the
 * server's connection and record. Fields are merged by name into the custom namespace, which is
 * then written to the preference folder. Both functions stop at the first failure, and what was
 * changed before it stays changed.
 */
#include "app/Window/Connect/ServerImport.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "metadata-kit/DXMetaNameSpace.h"
#include "metadata-kit/DXMetaNameSpaceManager.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "platform/Texts.h"
#include "service-links/request/Vocabulary.h"

using namespace client;

namespace {

const QString kCustomTag = QStringLiteral("custom");

/// The one that the program has loaded, else the one in the file.
Result<std::shared_ptr<DXMetaNameSpace>> customNameSpace(const QString& path)
{
    // The loaded namespace comes first, so that fields merged into it are there for the running
    // program and not just in the file.
    if (auto loaded = DXMetaNameSpaceManager::sharedManager().nameSpaceWithTag(kCustomTag))
        return loaded;
    const auto file = plist::readMapOrSetAside(path);
    RETURN_IF_FAILED(file);
    // Without a custom entry this map is empty, which gives a namespace with the localized default
    // name and no fields.
    const QVariantMap stored = file->value(kCustomTag).toMap();
    return DXMetaNameSpace::nameSpaceWithTag(
        kCustomTag, stored.value("Name", LocalizedString("connect.remote.custom.fields")).toString(),
        stored.value("Meta").toMap(), stored.value("MetaSortedKeys").toStringList());
}

} // namespace

Result<QList<LibraryPtr>> addRemoteLibraries(const QList<LibraryPtr>& libraries)
{
    DXLibraryManager& manager = DXLibraryManager::sharedManager();
    QList<LibraryPtr> added;
    QList<LibraryPtr> known;
    for (const LibraryPtr& library : libraries) {
        const LibraryPtr listed = manager.libraryForDBName(library->dbName());
        if (!listed)
            added << library;
        else if (listed->isNetwork())
            known << library;
    }
    RETURN_IF_FAILED(manager.addLibraries(added + known));

    for (const LibraryPtr& library : std::as_const(known)) {
        // The record to change is the manager's own object, not the one passed in, which only
        // carries the server's values.
        const LibraryPtr listed = manager.libraryForDBName(library->dbName());
        listed->setConnection(library->connection());
        listed->setOnlineStatus(true);
        RETURN_IF_FAILED(listed->update({.name = library->name(), .desc = library->desc()}));
    }
    return added;
}

Result<> mergeCustomMeta(const QVariant& customMeta)
{
    // Each `toMap` gives an empty map for a missing key or a value of another type, so an answer
    // of the wrong shape ends here and the file isn't touched.
    const QVariantMap fields = customMeta.toMap().value(kCustomTag).toMap().value("Meta").toMap();
    if (fields.isEmpty())
        return {};
    const QString path = paths::join(DXCorvixUtil::preferenceFolder(), kDXCorvixCustomMetaFileName);
    const auto ours = customNameSpace(path);
    RETURN_IF_FAILED(ours);

    for (const auto& [name, entry] : fields.asKeyValueRange()) {
        const QVariantMap field = entry.toMap();
        // The lookup runs against the growing namespace, so our own definition of a name wins over
        // the server's.
        if ((*ours)->metaPropertyWithKeyPath(name) || !field.contains("LocalizedName") || !field.contains("Type"))
            continue;
        DXMetaProperty property = DXMetaProperty::metaPropertyWithName(name, field["Type"].toString(), kCustomTag);
        property.localizedName = field["LocalizedName"].toString();
        (*ours)->addMetaProperty(property);
    }
    RETURN_IF_FAILED(DXCorvixUtil::createFolder(paths::parent(path)));
    return (*ours)->writeToFile(path);
}

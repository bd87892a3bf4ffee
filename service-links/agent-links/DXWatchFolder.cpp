/*
 * Turns a watch folder into a dictionary for storage and back, with one table of text fields
 * serving both directions.
 */
#include "service-links/agent-links/DXWatchFolder.h"

#include "platform/Values.h"

namespace {

const std::pair<const char*, QString DXWatchFolder::*> kTextFields[] = {
    {"kWatchFolderKeyPath", &DXWatchFolder::path},
    {"kWatchFolderKeyLibrary", &DXWatchFolder::library},
    {"kWatchFolderKeyProject", &DXWatchFolder::project},
    {"kWatchFolderKeyGroup", &DXWatchFolder::group},
    {"kWatchFolderKeyStoreToPath", &DXWatchFolder::storeToPath}};
const char* const kTypeKey = "kWatchFolderKeyType";
const char* const kImportTypeKey = "kWatchFolderKeyImportType";

} // namespace

DXWatchFolder DXWatchFolder::watchFolderWithDictionary(const QVariantMap& dictionary)
{
    DXWatchFolder folder;
    // A missing key leaves its field empty.
    for (const auto& [key, field] : kTextFields)
        folder.*field = dictionary.value(key).toString();
    // Only 1 gives Sidecar, so a missing or unknown number such as 7 is read as Media.
    folder.watchType = values::toInteger(dictionary.value(kTypeKey)) == 1 ? WatchType::Sidecar : WatchType::Media;
    // Only a stored 0 gives Reference. A missing key counts as 1 and, like an unknown 5, gives
    // Copy.
    folder.importType =
        values::toInteger(dictionary.value(kImportTypeKey), 1) == 0 ? ImportType::Reference : ImportType::Copy;
    return folder;
}

QVariantMap DXWatchFolder::watchFolderDictionary() const
{
    QVariantMap dictionary{{kTypeKey, static_cast<int>(watchType)}, {kImportTypeKey, static_cast<int>(importType)}};
    for (const auto& [key, field] : kTextFields) {
        // Empty texts are left out, and since reading gives them back as empty, a folder still
        // equals itself after a round trip.
        if (!(this->*field).isEmpty())
            dictionary.insert(key, this->*field);
    }
    return dictionary;
}

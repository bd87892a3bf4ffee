/*
 * Connects the front end with the asset, annotation, component and duplicate managers in both
 * directions. REST requests reach a manager through a table from resource name to handler, and the
 * duplicate agent's calls reach one through the operations registered on an export list.
 */
#include "CorvixWAS/frontend/CatalogResources.h"

#include "CorvixWAS/assets/DXAnnotationManager.h"
#include "CorvixWAS/assets/DXAssetManager.h"
#include "CorvixWAS/assets/DXComponentManager.h"
#include "CorvixWAS/duplicates/DXDuplicateAssetManager.h"
#include "CorvixWAS/duplicates/DuplicateCallbacks.h"
#include "platform/link/Connection.h"
#include "service-links/request/Vocabulary.h"

namespace server {

Resource catalogResource(const QString& name)
{
    // Built once, on the first call, and only read after that, so request threads can look up
    // names together without a lock.
    static const QHash<QString, Resource> resources{
        {kDXCorvixResourceAssets, DXAssetManager::responseWithConnection},
        {kDXCorvixResourceAnnotations, DXAnnotationManager::responseWithConnection},
        {kDXCorvixResourceDuplicate, DXDuplicateAssetManager::responseWithConnection},
        {kDXCorvixResourceComponents, DXComponentManager::responseWithConnection}};
    // Calling the empty function that an unknown name yields would throw std::bad_function_call,
    // so test the result first.
    return resources.value(name);
}

void exportDuplicateCallbacks(ipc::Exports& exports)
{
    namespace Agent = DXCorvixDuplicateClient;
    exports.on(Agent::requestPathInfoWithOriginID, DXDuplicateAssetManager::requestPathInfoWithOriginID);
    exports.on(Agent::reportResultWithJobID, DXDuplicateAssetManager::reportResultWithJobID);
    exports.on(Agent::addLowresTranscodingWithID, DXDuplicateAssetManager::addLowresTranscodingWithID);
    exports.on(Agent::extractPicturesWithID, DXDuplicateAssetManager::extractPicturesWithID);
}

} // namespace server

#include "CorvixWAS/frontend/CatalogResources.h"

namespace server {

Resource catalogResource(const QString& name)
{
    static const QHash<QString, Resource> resources{};
    return resources.value(name);
}

void exportDuplicateCallbacks(ipc::Exports&) {}

} // namespace server

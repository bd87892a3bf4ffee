/*
 * Gives a test a catalog server with one library and one project, and ways to fill them. The
 * default constructor starts the service through the shared `CorvixKit` and loads the libraries
 * before it creates the contents; the other one joins a running server and leaves it running at
 * the end. Records without files go through `addAssets`, which posts them in batches and builds
 * assets from the merged replies. Real files go through the import code, and each finished asset
 * is then looked up again. Failed steps throw through `required`.
 */
#include "tests/client/TestClient.h"

#include "catalog-client/CorvixKit.h"
#include "catalog-client/LocalLibraries.h"
#include "catalog-client/core/DXLibraryManager.h"
#include "catalog-client/core/DXSearchManager.h"
#include "catalog-client/core/DXSearchResponse.h"
#include "catalog-client/core/DXUserManager.h"
#include "catalog-client/import/ProjectImport.h"
#include "platform/DateNumber.h"
#include "platform/Format.h"
#include "service-links/file-types/FileTypes.h"

using namespace client;

namespace support {
namespace {

// Splits long lists into several posts: 4500 records go as 2000, 2000 and 500.
constexpr qsizetype kRecordsPerRequest = 2000;

// The name and extension are read first because the default type and paths derive from them:
// {"name": "beach"} alone gives "mov" and the master path "/Media/Master/Test/beach.mov".
QVariantMap recordFor(const QVariantMap& fields, const ProjectPtr& node)
{
    const QString name = fields.value("name", "Clip").toString();
    const QString extension = fields.value("fileext", "mov").toString();
    const qint64 now = datenumber::now();
    QVariantMap record{{"name", name},
                       {"fileext", extension},
                       {"type", static_cast<int>(filetypes::typeOfExtension(extension))},
                       {"filesize", 1'000'000},
                       {"masterpath", formatText("/Media/Master/Test/%@.%@", name, extension)},
                       {"thumbnailpath", formatText("/Media/Thumbnail/Test/%@.jpg", name)},
                       {"createdate", now},
                       {"modifydate", now},
                       {"importdate", now},
                       {"importtype", 1},
                       {"importstatus", 0},
                       {"tags", QVariantList()},
                       {"project", node->rootProject()->id()},
                       {"group", node->isGroup() ? node->id() : QString("")}};
    // Comes last so that the caller's values replace the defaults, even derived ones such as
    // "type" or "masterpath".
    record.insert(fields);
    return record;
}

} // namespace

TestClient::TestClient() : m_port(reservePort())
{
    CorvixKit& kit = CorvixKit::sharedInstance();
    kit.initializeWAS();
    required(kit.startWASServiceWithPort(m_port));
    DXLibraryManager::sharedManager().loadAllLibraries();
    createContents();
}

TestClient::TestClient(RunningServer server) : m_port(server.port), m_ownsServer(false)
{
    createContents();
}

void TestClient::createContents()
{
    required(DXUserManager::sharedManager().loadUsers());
    m_library = createLibrary("Library");
    m_project = required(m_library->projectTree().addProjectWithName("Project"));
}

TestClient::~TestClient()
{
    if (m_ownsServer)
        CorvixKit::sharedInstance().terminateWAS();
}

LibraryPtr TestClient::createLibrary(const QString& name) const
{
    const LibraryPtr library =
        DXLibrary::libraryWithName({.name = name,
                                    .packageFolder = scratchPath("Libraries/" + name + ".trovane"),
                                    .permissions = {.shared = true, .creatable = true, .editable = true}});
    // The qualifier is needed: the bare name would find this method instead of the free function.
    required(client::createLibrary(library));
    return library;
}

AssetList TestClient::addAssets(const QList<QVariantMap>& fields, ProjectPtr node) const
{
    if (!node)
        node = m_project;
    // Taken from the node, not from `m_library`, so a node of another library gets its assets
    // there.
    const LibraryPtr library = node->library();
    AssetList assets;
    for (qsizetype first = 0; first < fields.size(); first += kRecordsPerRequest) {
        QVariantList records;
        for (const QVariantMap& one : fields.mid(first, kRecordsPerRequest))
            records.append(recordFor(one, node));
        // Replies are matched to records by position, and the server's values win over those sent.
        // A reply with fewer items leaves the remaining records as they were sent.
        const QVariantList created = required(library->postItems("assets/create", records)).value("items").toList();
        for (qsizetype index = 0; index < records.size(); ++index) {
            QVariantMap record = records[index].toMap();
            record.insert(created.value(index).toMap());
            records[index] = record;
        }
        assets += extractAssetInfo({{"items", records}}, library);
    }
    return assets;
}

AssetList TestClient::addClips(int count, const ProjectPtr& node) const
{
    QList<QVariantMap> fields;
    // Numbers start at 1, so a count of 3 gives "Clip 1" to "Clip 3". A count of 0 posts nothing
    // and gives an empty list.
    for (int number = 1; number <= count; ++number)
        fields.append({{"name", formatText("Clip %d", number)}});
    return addAssets(fields, node);
}

AssetPtr TestClient::addAsset(const QVariantMap& fields, const ProjectPtr& node) const
{
    // `value(0)` gives an empty pointer rather than a failed index when the list is empty.
    return addAssets({fields}, node).value(0);
}

AssetList TestClient::importFiles(const QStringList& paths, ImportType type, ProjectPtr node) const
{
    if (!node)
        node = m_project;
    const LibraryPtr library = node->library();
    AssetList assets;
    ImportBatch batch;
    for (const QString& path : paths)
        batch.items.append(DXImportAsset::importAssetWithPath(path));
    // The handler holds `assets` and `library` by reference, so it may be called only while this
    // method runs.
    batch.progressHandler = [&](const ImportProgress& progress) {
        // Wrapping the error in a result lets `required` throw it with its description.
        if (progress.error)
            required(Result<>(*progress.error));
        // Reports before the finished one add nothing. The asset is fetched by its ID, so the
        // caller gets what the search returns, not the import's own object.
        if (progress.finished)
            assets.append(
                required(DXSearchManager::sharedManager().searchAssetWithLibrary(library, progress.asset->id())));
    };
    const ProjectImport import(node);
    // A network library takes the same batch and type, but by upload.
    required(library->isLocal() ? import.createAssetsWithImportAssets(batch, {type})
                                : import.uploadAssetsWithImportAssets(batch, {type}));
    return assets;
}

} // namespace support

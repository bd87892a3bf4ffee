#include "CorvixWAS/libraries/DXLibrary.h"

#include "CorvixWAS/libraries/DatabaseProgram.h"
#include "CorvixWAS/libraries/LibraryNotifications.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Vocabulary.h"

namespace server {

namespace {

/// The index of the texts that the search field looks for: all of its fields in one, so that a word is one lookup.
const QString kTextIndexName = QStringLiteral("search_field_text");

/// Before each of the other fields that the search field is told to look in, as their text indexes are named.
const QString kFieldTextIndexPrefix = QStringLiteral("search_text_");

/// What libraries made before had in its place: the same without the source path, and one of that field alone.
const QStringList kFormerTextIndexNames{QStringLiteral("search_text"), QStringLiteral("search_text_importfrompath")};

bool prepareFolder(const QString& folder, DXLibrary::Creation creation)
{
    if (files::exists(folder) && !files::isFolder(folder)) {
        logLine("It is found a file at %@ but it is a file.", folder);
        return false;
    }
    if (creation == DXLibrary::Creation::No)
        return true;
    const auto made = files::makeFolder(folder);
    if (!made)
        logLine("Failed to create a directory at %@. %@", folder, made.error());
    return made.ok();
}

} // namespace

DXLibrary::DXLibrary(LibraryEntry entry, Creation creation)
    : m_dbName(entry.dbName), m_package(entry.packageFolder), m_entry(std::move(entry))
{
    if (m_entry.isLocal())
        setupMongo(creation);
}

DXLibrary::~DXLibrary() = default;

void DXLibrary::setupMongo(Creation creation)
{
    if (!PathComponent::from(m_dbName)) {
        logLine("The database name \"%@\" can't name a folder.", m_dbName);
        return;
    }
    const QString databases = databaseprogram::databasesFolder();
    const QString folder = paths::join(databases, m_dbName);
    if (!prepareFolder(databases, creation) || !prepareFolder(folder, creation))
        return;
    m_mongo = std::make_unique<DXMongo>(folder, [dbName = m_dbName](DatabaseStatus status) {
        DXLibraryManagerDatabaseDidChangeStatusNotification.post(dbName, status);
    });
}

LibraryEntry DXLibrary::entry() const
{
    const std::scoped_lock lock(m_mutex);
    return m_entry;
}

QString DXLibrary::dbPath() const
{
    if (packageFolder().isEmpty() || !PathComponent::from(m_dbName))
        return {};
    return paths::join(packageFolder(), kDXDatabasePathName, m_dbName);
}

void DXLibrary::takeSettings(const LibraryEntry& changed)
{
    const std::scoped_lock lock(m_mutex);
    m_entry.name = changed.name;
    m_entry.descriptions = changed.descriptions;
    m_entry.mountPath = changed.mountPath;
    m_entry.isShared = changed.isShared;
    m_entry.isUploadable = changed.isUploadable;
    m_entry.isEditable = changed.isEditable;
}

bool DXLibrary::hasReferenceFile() const
{
    return entry().hasReferenceFile;
}

void DXLibrary::setHasReferenceFile(bool hasReferenceFile)
{
    const std::scoped_lock lock(m_mutex);
    m_entry.hasReferenceFile = hasReferenceFile;
}

Result<> DXLibrary::writeToFile() const
{
    if (packageFolder().isEmpty() || !files::isFolder(packageFolder()))
        return corvixError(ErrorCodeNotFoundFile);
    return plist::write(paths::join(packageFolder(), "library.plist"), entry().dictionary());
}

std::optional<QString> DXLibrary::treeHash(TreeFile tree) const
{
    if (packageFolder().isEmpty())
        return std::nullopt;
    CachedHash known;
    {
        const std::scoped_lock lock(m_mutex);
        CachedHash& cached = m_hashes[tree];
        if (cached.path.isEmpty())
            cached.path = m_package.treeFile(tree);
        known = cached;
    }
    // One look, on every request: a tree without a file, as most libraries have some, costs no description.
    const files::Lookup file = files::attributes(known.path);
    if (!file)
        return std::nullopt;

    // Times are coarse, but every save makes a new file.
    const std::array state{file->modifiedNanoseconds, file->size, static_cast<qint64>(file->fileNumber)};
    if (known.fileState == state)
        return known.hash;
    const QString hash = plist::readMap(known.path).valueOr({}).value(kDXProjectHash).toString();

    // Within one tick of the file system's clock a later file could get the same time and a reused number.
    constexpr qint64 kSettledMilliseconds = 50;
    if (qAbs(file->modified.msecsTo(QDateTime::currentDateTimeUtc())) > kSettledMilliseconds) {
        const std::scoped_lock lock(m_mutex);
        CachedHash& cached = m_hashes[tree];
        cached.fileState = state;
        cached.hash = hash;
    }
    return hash;
}

Result<mongo::Client> DXLibrary::mongoConnection() const
{
    if (m_mongo)
        m_mongo->recoverFromCrash();
    if (const auto client = m_mongo ? m_mongo->client() : std::nullopt)
        return *client;
    logLine("Failed to connect to database. (%@)", m_dbName + " is not running");
    return corvixError(ErrorCodeDatabase);
}

Result<mongo::Collection> DXLibrary::collection(const QString& name) const
{
    const auto client = mongoConnection();
    RETURN_IF_FAILED(client);
    return client->collection(name);
}

Result<mongo::Collection> DXLibrary::assets() const
{
    return collection(kDXCorvixCollectionAssets);
}

Result<mongo::Collection> DXLibrary::annotations() const
{
    return collection(kDXCorvixCollectionAnnotations);
}

bool DXLibrary::launchDatabase() const
{
    if (!m_mongo || !m_mongo->launch())
        return false;
    if (const auto indexed = setupIndexes(); !indexed)
        logLine("%@", indexed.error()); // searches are only slower for it
    return true;
}

Result<> DXLibrary::setupIndexes() const
{
    using enum mongo::Order;
    static const QList<mongo::SortKey> assetIndexes{
        // What clients sort by,
        {kDXAssetImportDate, Descending},
        {kDXAssetName, Ascending},
        {kDXAssetFileExtension, Ascending},
        {kDXAssetFileSize, Ascending},
        {kDXAssetCreateDate, Descending},
        {kDXAssetRatings, Descending},
        // and what they filter on.
        {kDXAssetTrash, Ascending},
        {kDXAssetType, Ascending},
        {kDXAssetProject, Ascending},
        {"group", Ascending},
        // What the media servers ask before they follow a link out of the package: whether a reference names its file.
        {kDXAssetImportFromPath, Ascending},
    };
    // The fields of the search field, with the source path that it searches unless the user has turned that off.
    // `mongod` scans for texts all the same, since its text index looks up words, not parts of them.
    const QStringList searched{kDXAssetName, kDXAssetTags, kDXAssetFileExtension, kDXAssetImportFromPath};

    const auto client = mongoConnection();
    RETURN_IF_FAILED(client);
    const mongo::Collection assets = client->collection(kDXCorvixCollectionAssets);
    const mongo::Collection annotations = client->collection(kDXCorvixCollectionAnnotations);
    const QStringList present = assets.indexNames().valueOr({});
    QList<std::function<Result<>()>> missing;
    for (const mongo::SortKey& key : assetIndexes) {
        if (!present.contains(key.key + '_' + QString::number(int(key.order))))
            missing << [=] { return assets.createIndex(key); };
    }
    // The default page, the newest outside the trash, and its count are read from this one in order.
    const QList<mongo::SortKey> newestUntrashed{{kDXAssetTrash, Ascending}, {kDXAssetImportDate, Descending}};
    if (!present.contains(kDXAssetTrash + "_1_" + kDXAssetImportDate + "_-1"))
        missing << [=] { return assets.createCompoundIndex(newestUntrashed); };
    // Gone before the new one comes, as `mongod` keeps one text index to a collection.
    for (const QString& former : kFormerTextIndexNames) {
        if (present.contains(former))
            missing << [=] { return assets.dropIndex(former); };
    }
    if (!present.contains(kTextIndexName))
        missing << [=] { return assets.createTextIndex(kTextIndexName, searched); };
    missing << [=] { return annotations.createIndex({kDXAnnotationAssetID, Ascending}); };

    // A library made before some of them gets them once, which takes a while when it is large.
    const bool reports = missing.size() > 1;
    if (reports)
        DXLibraryManagerDatabaseIndexingNotification.post(m_dbName, 0.0);
    Result<> made;
    for (qsizetype done = 0; done < missing.size() && made; ++done) {
        made = missing[done]();
        if (reports)
            DXLibraryManagerDatabaseIndexingNotification.post(m_dbName, double(done + 1) / double(missing.size()));
    }
    if (reports && !made)
        DXLibraryManagerDatabaseIndexingNotification.post(m_dbName, 1.0);
    RETURN_IF_FAILED(made);
    const std::scoped_lock lock(m_mutex);
    m_textFields.unite(QSet<QString>(searched.begin(), searched.end()));
    return {};
}

void DXLibrary::indexTextFields(const QStringList& fields) const
{
    QStringList added;
    {
        const std::scoped_lock lock(m_mutex);
        for (const QString& field : fields) {
            if (!m_textFields.contains(field) && field != "_id")
                added << field;
            m_textFields.insert(field);
        }
    }
    if (added.isEmpty())
        return; // the usual case: no connection is taken for it
    const auto assets = this->assets();
    if (!assets)
        return;
    static dispatch::Queue indexing;
    indexing.post([assets = *assets, added] {
        for (const QString& field : added) {
            if (const auto made = assets.createTextIndex(kFieldTextIndexPrefix + field, {field}); !made)
                logLine("%@", made.error()); // that field's searches are only slower for it
        }
    });
}

} // namespace server

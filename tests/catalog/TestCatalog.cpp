/*
 * Runs a real catalog service for a test and talks to it in two ways: over the control link for
 * its life cycle, libraries and users, and over HTTP for everything a client would ask. Libraries
 * and users are also written to the property lists on disk, which the service is then told about.
 * Setup steps that fail throw, whereas HTTP replies come back as maps for the test to judge with
 * `codeOf` and `itemsOf`. Starting ends only when the upload and download servers answer too.
 */
#include "tests/catalog/TestCatalog.h"

#include "platform/Files.h"
#include "platform/Identifiers.h"
#include "platform/Json.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/PropertyList.h"
#include "platform/Values.h"
#include "service-links/request/DXBookmarkUtil.h"
#include "service-links/request/DXUtilities.h"
#include "service-links/request/Requests.h"
#include "service-links/request/Vocabulary.h"
#include "tests/support/TestSupport.h"

#include <csignal>

namespace support {

namespace {

constexpr auto kPatience = 90s; // the machine may be busy with many other tests

// Turns a failed result into an exception, so that a broken setup stops the test at once instead
// of confusing later checks.
template <typename T>
T require(Result<T> result)
{
    if (!result)
        throw std::runtime_error("TestCatalog: " + result.error().description.toStdString());
    // A `Result<>` has no value to move out, so this branch must not even be compiled for it.
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

void requireSoon(const char* what, const std::function<bool()>& condition)
{
    if (!waitUntil(condition, kPatience))
        throw std::runtime_error(std::string("TestCatalog: waited in vain for ") + what);
}

// Registers an empty answer only where the test gave no handler of its own. `R()` is a default
// value, and is valid for void too.
template <typename R, typename... Args>
void ignoreUnlessAnswered(ipc::Exports& exports, ipc::Message<R(Args...)> message)
{
    if (!exports.handlerFor(message.name))
        exports.on(message, [](const Args&...) { return R(); });
}

ipc::Exports completed(ipc::Exports exports)
{
    using namespace DXCorvixClient;
    const auto ignoreAll = [&](auto... messages) { (ignoreUnlessAnswered(exports, messages), ...); };
    ignoreAll(corvixServiceLaunched, corvixLibraryDidLoad, corvixLibrary, corvixLibraryCreatedWithLibraries,
              corvixLibraryDeletedWithLibraries, corvixManualScanForLiveFolderWithID,
              corvixScanStatusForLiveFolderWithDBName);
    return exports;
}

/// Changes the array under `key` in a property-list file.
void changeList(const QString& path, const QString& key, const std::function<void(QVariantList&)>& change)
{
    // A missing file counts as an empty list. The file is written anew with `key` alone, so this
    // suits only files that hold nothing else.
    QVariantList list = require(plist::readMapOrEmpty(path)).value(key).toList();
    change(list);
    require(plist::write(path, QVariantMap{{key, list}}));
}

/// The reply's envelope, read as it arrives, as the client reads it; else its status.
QVariantMap envelopeOf(http::Request request)
{
    json::Reader reader;
    // The reader must be attached before the request is sent, because it is fed while the body
    // arrives.
    readBodyInto(request, reader);
    const http::Response response = TestCatalog::send(request);
    const Result<QVariant> read = reader.finish();
    // Without a readable map the HTTP status stands in, which `codeOf` falls back on.
    return read && values::isMap(*read) ? read->toMap() : QVariantMap{{"status", response.status}};
}

} // namespace

QString TestLibrary::path(const QString& resource) const
{
    return "libraries/" + dbName + (resource.isEmpty() ? "" : "/" + resource);
}

QString TestLibrary::file(const QString& relativePath) const
{
    const QString absolute = paths::join(packageFolder, relativePath);
    // Makes the parent folder even though the method is const, so that the caller can write to the
    // path at once.
    require(files::makeFolder(paths::parent(absolute)));
    return absolute;
}

// The port is reserved once and kept, so a restarted service comes back at the same address.
TestCatalog::TestCatalog(ipc::Exports client) : m_client(completed(std::move(client))), m_port(reservePort())
{
    start();
}

TestCatalog::~TestCatalog()
{
    stop();
}

void TestCatalog::start()
{
    m_link = std::make_unique<CatalogLink>(m_client, kDXCorvixServiceName);
    // The server must be up before the libraries are loaded, and both steps are waited for.
    require(await([&](Completion<> done) { m_link->launchWebServerWithPort(m_port, done); }, kPatience));
    require(control().call(DXCorvixService::loadLibraryWithCompletion, {}, kPatience));
    finishStarting();
}

void TestCatalog::finishStarting()
{
    // Must come before the requests below, because `request` signs with this digest by default. It
    // is fetched again after each start or recovery.
    m_localDigest = MD5String(require(control().call(DXCorvixService::getLocalAccountPasswordCompletion)));
    requireSoon("the upload and download servers", [&] {
        const auto uploads = http::send(request(url("", kDXUploadPortOffset)));
        // The upload server must answer with success; for the download server any answer will do.
        return uploads && uploads->isSuccess() && http::send(request(url("", kDXDownloadPortOffset)));
    });
}

void TestCatalog::stop()
{
    if (!m_link)
        return;
    EXPECT_OK(await([&](Completion<> done) { m_link->stopWebServer(done); }, kPatience));
    // Noted before the link goes, since the process is waited for after that.
    const int service = control().peerProcessID();
    m_link.reset();
    // Waits for the process itself to end, so that a following start doesn't run beside the old
    // one.
    EXPECT_TRUE(waitUntil([&] { return !processes::isRunning(service); }, kPatience));
}

void TestCatalog::restart()
{
    stop();
    start();
}

void TestCatalog::killAndAwaitRecovery()
{
    // The number of libraries before the kill is the measure of a complete recovery.
    const auto before = require(control().call(DXCorvixService::getLibrariesCompletion));
    const int killed = control().peerProcessID();
    // Zero and negative numbers must not reach `kill`, where they stand for whole groups of
    // processes, the test's own among them.
    if (killed <= 0 || ::kill(killed, SIGKILL) != 0)
        throw std::runtime_error("TestCatalog: there is no service to kill");
    requireSoon("the service to come back", [&] {
        // The old process ID may still be reported for a moment, so a new one is required before
        // the service is asked anything.
        const int current = control().peerProcessID();
        // A load that has begun is finished before the libraries are listed.
        return current != 0 && current != killed && control().call(DXCorvixService::pingWithReply).valueOr(false) &&
               control().call(DXCorvixService::getLibrariesCompletion).valueOr({}).size() == before.size();
    });
    finishStarting();
}

int TestCatalog::serviceProcessID(const QString& program) const
{
    // Matches the parent's line in /proc, which picks this service's child among programs of the
    // same name run by other tests. The line breaks at both ends keep 123 from matching 1234.
    const QByteArray parentLine = "\nPPid:\t" + QByteArray::number(control().peerProcessID()) + '\n';
    int found = 0;
    requireSoon(qPrintable(program), [&] {
        for (const processes::Entry& process : processes::named(program)) {
            QFile status(QStringLiteral("/proc/%1/status").arg(process.id));
            if (status.open(QFile::ReadOnly) && status.readAll().contains(parentLine))
                found = process.id;
        }
        return found != 0;
    });
    return found;
}

Account TestCatalog::localAccount() const
{
    return {kDXLocalUserID, m_localDigest};
}

TestLibrary TestCatalog::addLibrary(const QVariantMap& overrides)
{
    // Settled before the entry is built, because the default package folder is named after it.
    const QString dbName = overrides.value(kDXLibraryDatabaseName, newUUID()).toString();
    QVariantMap entry{{kDXLibraryDatabaseName, dbName},
                      {kDXLibraryName, "Test Library"},
                      {kDXLibraryPackageFolder, scratchPath("libraries/" + dbName + ".trovane")},
                      {kDXLibraryAddress, "127.0.0.1"},
                      {kDXLibraryPort, m_port},
                      {kDXLibraryType, 0},
                      {kDXLibraryShared, true},
                      {"uploadable", true},
                      {"editable", true},
                      {kDXVersionInfo, "1.1"}};
    // Replaces defaults with the same key. The package folder is therefore read back from `entry`
    // below, and not from the default.
    entry.insert(overrides);

    const TestLibrary library{dbName, entry[kDXLibraryPackageFolder].toString()};
    for (const char* folder : {"Project", "Media", "Workflow", "Extra", "LiveFolder", "FCPXLibrary"})
        require(files::makeFolder(library.file(folder)));
    require(plist::write(library.file("library.plist"), entry));
    require(plist::write(library.file("Project/project.plist"),
                         QVariantMap{{"projects", QVariantList()}, {"hash", newChangeHash()}}));

    require(control().call(DXCorvixService::addLibraryWith, {entry}, kPatience));
    // `changeLibrary` looks for the entry in this file, so a library known to the service alone
    // could not be changed later.
    changeList(DXUtilities::localLibraryFilePath(), kDXCorvixLibrary, [&](QVariantList& list) { list.append(entry); });
    return library;
}

void TestCatalog::changeLibrary(const TestLibrary& library, const QVariantMap& changes)
{
    changeList(DXUtilities::localLibraryFilePath(), kDXCorvixLibrary, [&](QVariantList& list) {
        for (QVariant& item : list) {
            QVariantMap entry = item.toMap();
            if (entry[kDXLibraryDatabaseName] == library.dbName)
                entry.insert(changes);
            // `toMap` gives a copy, so the changed entry has to be put back into the list.
            item = entry;
        }
    });
    // The call carries no data: the service is told only after the file holds the changes.
    require(control().call(DXCorvixService::updateLibraryWithCompletion));
}

// Every user gets the same password but a device ID of its own. `rights` maps each library's
// database name to a title, and an empty list of libraries gives a user without access to any.
Account TestCatalog::addUser(const QString& id, const QList<TestLibrary>& libraries, int type)
{
    const Account account{id, MD5String("password"), newUUID(), kDXClientTypeMac};
    QVariantMap rights;
    for (const TestLibrary& library : libraries)
        rights[library.dbName] = "Test Library";
    const QVariantMap entry{{kDXCorvixUserID, id},
                            {kDXCorvixUserName, id},
                            {kDXCorvixUserPassword, account.digest},
                            {kDXCorvixUserType, type},
                            {kDXCorvixUserLibraries, rights}};
    changeList(paths::join(DXBookmarkUtil::preferenceFolder(), kDXCorvixUserFileName), kDXCorvixUsers,
               [&](QVariantList& list) { list.append(entry); });
    require(control().call(DXCorvixService::updateUsersWithCompletion));
    return account;
}

// The offset picks one of the service's servers, which listen at fixed distances from the main
// port.
QString TestCatalog::url(const QString& path, int portOffset) const
{
    return QStringLiteral("http://127.0.0.1:%1/corvix/").arg(m_port + portOffset) + path;
}

// No account means the local user, while an account with an empty ID sends the request unsigned,
// for tests of what a stranger gets.
http::Request TestCatalog::request(const QString& pathOrURL, const std::optional<Account>& account) const
{
    // A full address is taken as it is, which lets callers pass one from `url` with a port offset.
    const QString address = pathOrURL.startsWith("http://") ? pathOrURL : url(pathOrURL);
    const Account sender = account.value_or(localAccount());
    http::Request built =
        sender.id.isEmpty() ? http::Request{.url = address}
                            : DXGetURLRequest(address, sender.id, sender.digest, sender.deviceUUID, sender.clientType);
    built.timeout = kPatience;
    return built;
}

// A request that gets no response fails the test but doesn't stop it: the caller goes on with an
// empty response.
http::Response TestCatalog::send(const http::Request& request)
{
    const auto response = http::send(request);
    EXPECT_OK(response) << qPrintable(request.url);
    return response.valueOr({});
}

QVariantMap TestCatalog::get(const QString& path, const std::optional<Account>& account) const
{
    return envelopeOf(request(path, account));
}

QVariantMap TestCatalog::post(const QString& path, const QVariantMap& body, const std::optional<Account>& account) const
{
    http::Request built = request(path, account);
    setJSONBody(built, body);
    return envelopeOf(std::move(built));
}

QVariantMap TestCatalog::postItems(const QString& path, const QVariantList& items,
                                   const std::optional<Account>& account) const
{
    return post(path, {{kDXResponseKeyItems, items}}, account);
}

int TestCatalog::upload(const QString& url, const QString& filePath, const QString& fileName,
                        const std::optional<Account>& account) const
{
    http::Request built = request(url, account);
    built.method = kDXCorvixHttpMethodPost;
    built.body = QList<http::FormField>{
        {.name = "file", .filePath = filePath, .fileName = fileName.isEmpty() ? paths::fileName(filePath) : fileName}};
    return send(built).status;
}

// Prefers the envelope's own code, then the HTTP status, then -1: a reply of only {"status": 404}
// gives 404.
int codeOf(const QVariantMap& reply)
{
    return reply.value(kDXResponseKeyError, reply.value("status", -1)).toInt();
}

// A reply without items gives an empty list, so check `codeOf` to tell a failure from an empty
// result.
QList<QVariantMap> itemsOf(const QVariantMap& reply)
{
    QList<QVariantMap> items;
    for (const QVariant& item : reply.value(kDXResponseKeyItems).toList())
        items.append(item.toMap());
    return items;
}

} // namespace support

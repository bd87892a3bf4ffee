#include "CorvixWAS/frontend/Router.h"
#include "CorvixWAS/libraries/DXLibraryManager.h"
#include "CorvixWAS/users/DXUserManager.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/PropertyList.h"
#include "service-links/request/Vocabulary.h"

#include <QTemporaryDir>

using namespace server;

namespace {

constexpr auto kDBName = "fuzz";

/// The resources of a library whose POST bodies are tried. Those that delete, copy or link media, start
/// processes or wait on the application are left out, as a path that escaped the package would reach real files.
const QStringList kResources{"assets/search",      "assets/create",      "assets/update",      "assets/access",
                             "assets/download",    "assets/preview",     "annotations/search", "annotations/create",
                             "annotations/update", "annotations/delete", "duplicate/search",   "projects/create",
                             "projects/update",    "projects/move",      "files/exist"};

/// A library in a folder of its own, with its database running, as the catalog server keeps one.
void setUpLibrary()
{
    static const QTemporaryDir home;
    qputenv("TROVANE_HOME", home.path().toUtf8());
    const QString package = paths::join(home.path(), "Fuzz.trovane");
    for (const char* folder : {"Project", "Media", "Workflow", "Extra", "LiveFolder", "FCPXLibrary"})
        std::ignore = files::makeFolder(paths::join(package, folder));
    const QVariantMap entry{{kDXLibraryDatabaseName, kDBName},
                            {kDXLibraryName, "Fuzz"},
                            {kDXLibraryPackageFolder, package},
                            {kDXLibraryAddress, "127.0.0.1"},
                            {kDXLibraryPort, 38317},
                            {kDXLibraryType, 0},
                            {kDXLibraryShared, true},
                            {"uploadable", true},
                            {"editable", true},
                            {kDXVersionInfo, "1.1"}};
    std::ignore = plist::write(paths::join(package, "library.plist"), entry);
    std::ignore =
        plist::write(paths::join(package, "Project/project.plist"), QVariantMap{{"projects", QVariantList()}});
    DXUserManager::sharedInstance().load();
    if (const auto added = DXLibraryManager::sharedInstance().addLibrary(entry); !added)
        qFatal("The library can't be launched: %s", qUtf8Printable(added.error().description));
}

} // namespace

/// The input is a line naming one of the resources above, then the body, which goes through the server's own front
/// end as the local account sends it.
extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size)
{
    static const bool isSetUp = (setUpLibrary(), true);
    std::ignore = isSetUp;

    const QByteArray input(data, static_cast<qsizetype>(size));
    const qsizetype lineEnd = input.indexOf('\n');
    const QString resource = QString::fromUtf8(input.left(lineEnd));
    if (lineEnd < 0 || !kResources.contains(resource))
        return -1;

    http::ServerRequest request{.method = "POST",
                                .version = "HTTP/1.1",
                                .target = QString("/corvix/libraries/%1/%2").arg(kDBName, resource),
                                .peerAddress = "127.0.0.1",
                                .body = input.mid(lineEnd + 1)};
    request.path = request.target;
    request.headers.set("Host", "127.0.0.1:38317");
    request.headers.set("Content-Type", "application/json");
    request.headers.set("Content-Length", QString::number(request.body.size()));
    request.headers.set(
        "Authorization",
        http::BasicCredentials{kDXLocalUserID, DXUserManager::sharedInstance().localDigest()}.toHeader());
    std::ignore = replyToHTTPRequest(request);
    return 0;
}

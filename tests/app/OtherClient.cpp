/*
 * Acts as a second user who changes the open library over REST while the application under test
 * watches it. The constructor shares the library, makes an account with access to it and logs in;
 * after that, each public method builds a JSON body and passes it to `send`. The methods return
 * what the reply says and leave the checking to the test.
 */
#include "tests/app/OtherClient.h"

#include "app/Utils/DXAppData.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXUserManager.h"
#include "platform/Format.h"
#include "platform/Identifiers.h"
#include "service-links/request/Requests.h"
#include "tests/client/TestClient.h"

using namespace client;

namespace support {
namespace {

const QString kUserID = QStringLiteral("ana@example.com");
const QString kPassword = QStringLiteral("a long secret");

} // namespace

// A library must be open already, since it is used without a check. The sharing, the account and
// its access are set up before the login that relies on them.
OtherClient::OtherClient() : m_device(newUUID())
{
    const LibraryPtr library = DXAppData::sharedData().currentLibrary();
    required(library->update({.shared = true, .creatable = true, .editable = true}));
    DXUserManager& users = DXUserManager::sharedManager();
    const UserPtr user = required(users.createUser({.id = kUserID, .name = "Ana", .password = kPassword}));
    required(users.addLibraries({user}, {library}));
    m_prefix = library->connection().url("/corvix/");
    m_library = "libraries/" + library->dbName() + "/";
    send("login", QVariantMap{{"forcelogin", true}});
}

qint64 OtherClient::update(const AssetPtr& asset, const QVariantMap& fields) const
{
    QVariantMap item = fields;
    // Inserted last, so that it replaces an "_id" that `fields` may hold.
    item.insert("_id", asset->id());
    // Gives -1 when the reply has no "error", which keeps a missing answer apart from the code 0.
    return send(m_library + "assets/update", QVariantMap{{"items", QVariantList{item}}})
        .value("error", -1)
        .toLongLong();
}

qint64 OtherClient::addImages(int count, const QString& projectID) const
{
    // All records go out in a single request, so `count` sets the length of the list and not the
    // number of calls.
    QVariantList items;
    for (int index = 0; index < count; ++index) {
        const QString name = formatText("Still %d", index);
        QVariantMap item{
            {"name", name}, {"masterpath", "/Media/Master/" + name + ".jpg"}, {"type", 2}, {"fileext", "jpg"}};
        // The key is left out altogether for an image that belongs to no project.
        if (!projectID.isEmpty())
            item.insert("project", projectID);
        items.append(item);
    }
    return send(m_library + "assets/create", QVariantMap{{"items", items}}).value("error", -1).toLongLong();
}

QString OtherClient::addProject(const QString& name) const
{
    const QVariantMap item{{"name", name}, {"type", 0}, {"parentid", ""}};
    // The ID is empty when the reply holds none.
    return send(m_library + "projects/create", QVariantMap{{"items", QVariantList{item}}}).value("id").toString();
}

// Every request carries the same device ID, made once per object, so that all of them come from
// one computer. The password goes as its MD5 digest.
QVariantMap OtherClient::send(const QString& resource, const QVariantMap& body) const
{
    http::Request request = DXGetURLRequest(m_prefix + resource, kUserID, MD5String(kPassword), m_device, "Mac");
    setJSONBody(request, body);
    const Result<QVariant> reply = DXSendSynchronousRequest(request);
    // A failure gives the error's details in place of a reply, so callers look up "error" in the
    // same way in both cases.
    return reply ? reply->toMap() : reply.error().details;
}

} // namespace support

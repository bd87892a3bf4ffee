/*
 * Reads and changes assets over HTTP on this computer, with both calls going through `send`, which
 * fails before any request while no password is stored.
 */
#include "agents/frame/LocalCatalog.h"

#include "platform/Texts.h"
#include "service-links/request/Requests.h"
#include "service-links/request/Vocabulary.h"

namespace agents {

Result<QVariantMap> LocalCatalog::asset(const QString& dbName, const QString& assetID) const
{
    const Result<QVariant> envelope = send(dbName, assetID);
    RETURN_IF_FAILED(envelope);
    // An answer without items gives an empty map, not an error, so a caller has to check for that
    // itself.
    return envelope->toMap().value(kDXResponseKeyItems).toList().value(0).toMap();
}

Result<> LocalCatalog::updateAssetWithDBName(const QString& dbName, const QString& assetID, QVariantMap changes) const
{
    // Replaces any ID that `changes` brought along.
    changes.insert(kDXAssetID, assetID);
    RETURN_IF_FAILED(send(dbName, "update", QVariantMap{{kDXResponseKeyItems, QVariantList{changes}}}));
    return {};
}

Result<QVariant> LocalCatalog::send(const QString& dbName, const QString& resource, const QVariant& body) const
{
    // One copy serves the whole call, so port and password belong together even if another thread
    // signs in or out meanwhile.
    const Account account = m_account.get();
    if (account.password.isEmpty())
        return Error{"DXMetaDataServiceError", 1000, LocalizedString("component.catalog.not.connected")};
    const QString url = formatText("http://127.0.0.1:%ld/corvix/libraries/%@/assets/%@", account.port,
                                   http::encodeSegment(dbName), http::encodeSegment(resource));
    http::Request request = DXGetURLRequest(url, kDXLocalUserID, account.password);
    if (body.isValid())
        setJSONBody(request, body);
    return DXSendSynchronousRequest(request);
}

} // namespace agents

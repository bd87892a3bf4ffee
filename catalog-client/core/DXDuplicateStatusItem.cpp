/*
 * Reads the "items" list of a reply into status records, in the reply's order, and leaves out
 * entries that name no asset.
 */
#include "catalog-client/core/DXDuplicateStatusItem.h"

#include "catalog-client/core/DXCorvixUtil.h"

namespace client {

QList<DXDuplicateStatusItem> extractDuplicateStatusItem(const QVariantMap& reply)
{
    using namespace DXCorvixUtil;
    QList<DXDuplicateStatusItem> items;
    for (const QVariant& value : arrayValueFromObject(reply["items"])) {
        const QVariantMap entry = value.toMap();
        DXDuplicateStatusItem item{
            .assetID = stringValueFromObject(entry["_id"]),
            .progress = doubleValueFromObject(entry["progress"]),
            .importStatus = static_cast<ImportStatus>(integerValueFromObject(entry["importstatus"])),
        };
        // A record without an ID could not be matched to its asset.
        if (item.assetID.isEmpty())
            continue;
        // A missing "errorcode" converts to 0, so `error` stays unset for it just as for a code of
        // 0.
        if (const int code = entry["errorcode"].toInt(); code != 0)
            item.error = Error{kClientErrorDomain, code, stringValueFromObject(entry["errormessage"])};
        if (item.importStatus == ImportStatus::Succeeded)
            item.assetMetaDict = entry["assetmeta"].toMap();
        items.append(item);
    }
    return items;
}

} // namespace client

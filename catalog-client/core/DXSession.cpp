/*
 * Turns a login's dictionary into a DXSession and prints one as a line of text, with no state kept
 * between the two.
 */
#include "catalog-client/core/DXSession.h"

#include "catalog-client/core/DXCorvixUtil.h"
#include "platform/Format.h"

namespace client {

DXSession DXSession::fromDictionary(const QVariantMap& dictionary)
{
    const auto text = [&](const char* key) { return DXCorvixUtil::stringValueFromObject(dictionary.value(key)); };
    return {.userID = text("userid"),
            .userName = text("username"),
            .host = text("host"),
            .deviceUUID = text("deviceuuid"),
            .clientType = text("clienttype"),
            .loginDate = DXCorvixUtil::dateFromNumber(dictionary.value("logindate"))};
}

QString DXSession::description() const
{
    // The arguments follow the order of the placeholders, not of the members; an invalid date
    // prints as empty text.
    return formatText("session userID:%@, userName:%@, deviceUUID:%@, host:%@, clientType:%@, loginDate:%@", userID,
                      userName, deviceUUID, host, clientType, loginDate.toString(Qt::ISODate));
}

} // namespace client

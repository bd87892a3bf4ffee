#include "catalog-client/core/MetaTypes.h"

#include "platform/PropertyList.h"

namespace client {

const QVariantMap& assetMetaDictory()
{
    static const QVariantMap table = plist::readMap(":/metatype.plist").valueOr({});
    return table;
}

MetaValueType metaTypeFromString(const QString& key)
{
    static const QHash<QString, MetaValueType> types{{"boolean", MetaValueType::Boolean},
                                                     {"integer", MetaValueType::Integer},
                                                     {"longlong", MetaValueType::LongLong},
                                                     {"date", MetaValueType::Date}};
    return types.value(assetMetaDictory().value(key).toString(), MetaValueType::String);
}

} // namespace client

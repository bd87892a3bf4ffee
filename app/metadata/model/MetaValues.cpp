/*
 * Works out what a selection of assets has in common, and turns edits made by key path into a
 * nested update for one asset. Default roles are filled in before documents are compared, so an
 * asset without a role agrees with one that stores the default. The documents passed in stay
 * unchanged, as both results are built as new maps.
 */
#include "app/metadata/model/MetaValues.h"

#include "app/metadata/model/DXRoleManager.h"
#include "catalog-client/core/DXAsset.h"
#include "metadata-kit/DXMetaNameSpaceManager.h"
#include "platform/Values.h"

namespace {

// A value of none of the three kinds isn't even the same as itself, which is how lists drop out.
bool isSameLeaf(const QVariant& first, const QVariant& second)
{
    for (const auto isOfKind : {values::isText, values::isBool, values::isNumber}) {
        if (isOfKind(first))
            return isOfKind(second) && first == second;
    }
    return false;
}

QVariantMap shared(const QVariantMap& first, const QVariantMap& second)
{
    QVariantMap common;
    for (const auto& [key, value] : first.asKeyValueRange()) {
        const QVariant other = second.value(key);
        // A map that meets something else is compared with an empty map, so its key stays with an
        // empty map below it.
        if (values::isMap(value))
            common.insert(key, shared(value.toMap(), other.toMap()));
        else if (isSameLeaf(value, other))
            common.insert(key, value);
    }
    return common;
}

QVariantMap withDefaultRoles(QVariantMap document)
{
    for (const RoleItemType type : kRoleItemTypes) {
        const QString keyPath = kRolesKeyPath + u'.' + roleKey(type);
        if (values::atPath(document, keyPath).toString().isEmpty())
            values::setAtPath(document, keyPath, defaultRole(type));
    }
    return document;
}

/// Nothing unless the value at the key path is a list, or is missing and would be one.
std::optional<QVariantList> structList(const QVariantMap& document, const QString& keyPath)
{
    const QVariant stored = values::atPath(document, keyPath);
    if (values::isList(stored))
        return stored.toList();
    const auto property = DXMetaNameSpaceManager::sharedManager().metaPropertyWithKeyPath(keyPath);
    if (property && property->multiple && !values::isMap(stored))
        return QVariantList();
    return {};
}

} // namespace

QVariantMap commonMetaDictionaryWithAssetItems(const client::AssetList& assets)
{
    if (assets.isEmpty())
        return {};
    // The loop compares the first asset with itself too. That strips its lists even when it is the
    // sole one selected.
    QVariantMap common = withDefaultRoles(assets.first()->metaDataDictionary());
    for (const client::AssetPtr& asset : assets)
        common = shared(common, withDefaultRoles(asset->metaDataDictionary()));
    return common;
}

QVariantMap updateWithModifiedValues(const QVariantMap& modifiedValues, const QVariantMap& document)
{
    QVariantMap update;
    for (const auto& [keyPath, value] : modifiedValues.asKeyValueRange()) {
        const QString parentPath = keyPath.section(u'.', 0, -2);
        // A second edit of the same struct has to build on the first one's list in the update.
        // Taken from the document again, the list would lose that first edit.
        const bool isStarted = values::atPath(update, parentPath).isValid();
        std::optional<QVariantList> list = structList(isStarted ? update : document, parentPath);
        if (!list) {
            values::setAtPath(update, keyPath, value);
            continue;
        }
        // Editing x in [A, B] sends [A with x, B]. An empty list gives one new element.
        QVariantMap first = list->value(0).toMap();
        first.insert(keyPath.section(u'.', -1), value);
        values::setAtPath(update, parentPath, QVariantList{first} + list->mid(1));
    }
    return update;
}

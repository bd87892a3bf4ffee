#include "app/metadata/basic/BasicEdits.h"

#include "app/Utils/DXAssetUtil.h"
#include "app/Utils/TextUtilities.h"
#include "catalog-client/core/DXAsset.h"

QList<QVariantMap> titleDictArray(const QString& title, qsizetype count)
{
    QList<QVariantMap> updates;
    for (const QString& name : numberedNames(title, count))
        updates << QVariantMap{{"name", name}};
    return updates;
}

QStringList commonTags(const client::AssetList& assets)
{
    return DXAssetUtil::tagsFromAssets(assets).split(u',', Qt::SkipEmptyParts);
}

QStringList editedTags(const QStringList& stored, const QStringList& before, const QStringList& after)
{
    // The field shows a stored tag that holds commas in pieces, so it is the pieces that were edited.
    QStringList tags = substractTags(stored.join(u',').split(u','), substractTags(before, after));
    tags += substractTags(after, before);
    tags.removeIf(isBlank);
    tags.removeDuplicates();
    return tags;
}

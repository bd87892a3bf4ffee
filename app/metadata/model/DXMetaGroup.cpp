/*
 * Converts a group of metadata fields to and from its stored dictionary, and edits its ordered
 * keys without letting an insertion leave duplicates.
 */
#include "app/metadata/model/DXMetaGroup.h"

DXMetaGroup DXMetaGroup::fromDictionary(const QVariantMap& dictionary)
{
    // A dictionary without the "editable" entry gives an editable group.
    return {dictionary.value("name").toString(), dictionary.value("keys").toStringList(),
            dictionary.value("editable", true).toBool()};
}

QVariantMap DXMetaGroup::metaGroupDictionary() const
{
    return {{"name", name}, {"keys", metaKeys}, {"editable", editable}};
}

void DXMetaGroup::insertMetaKeys(const QStringList& keys, qsizetype index)
{
    const qsizetype split = std::clamp<qsizetype>(index, 0, metaKeys.size());
    const auto withoutKeys = [&](QStringList part) {
        part.removeIf([&](const QString& key) { return keys.contains(key); });
        return part;
    };
    // The index refers to the list before the move, so it is split first: putting a at 2 in a, b,
    // c gives b, a, c.
    metaKeys = withoutKeys(metaKeys.first(split)) + keys + withoutKeys(metaKeys.sliced(split));
    metaKeys.removeDuplicates();
}

void DXMetaGroup::removeMetaKeys(const QStringList& keys)
{
    metaKeys.removeIf([&](const QString& key) { return keys.contains(key); });
}

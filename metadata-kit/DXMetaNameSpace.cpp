/*
 * Keeps the metadata properties of one tag in an ordered list and converts them to and from
 * property list records. nameSpaceWithTag builds the list through propertyOf, and writeToFile
 * turns it back through recordOf. The list is shared state guarded by m_mutex; readers get copies,
 * so a property changed outside must be passed to addMetaProperty to take effect.
 */
#include "metadata-kit/DXMetaNameSpace.h"

#include "platform/PropertyList.h"

namespace {

// The record leaves out the property's own name, which the caller stores as the key or, for a
// member, under "Name". Empty lists and a false "Multiple" are left out, and propertyOf reads
// their absence the same way. The key path isn't written either, as propertyOf builds it again.
QVariantMap recordOf(const DXMetaProperty& property)
{
    QVariantMap record{{"LocalizedName", property.localizedName},
                       {"Type", property.typeString()},
                       {"Editable", property.editable},
                       {"Use", property.use}};
    if (property.multiple)
        record.insert("Multiple", true);

    QVariantList codes;
    for (const DXMetaCode::Value& code : property.metaCode.codeValues)
        codes.append(QVariantMap{{"Value", code.value}, {"Title", code.title}});
    if (!codes.isEmpty())
        record.insert("Codes", codes);

    QVariantList members;
    for (const DXMetaProperty& member : property.structure) {
        QVariantMap memberRecord = recordOf(member);
        memberRecord.insert("Name", member.name);
        members.append(memberRecord);
    }
    if (!members.isEmpty())
        record.insert("Members", members);
    return record;
}

// Missing fields get defaults: the name serves as the localized name, and the property is editable
// and in use. Members recurse with this property's key path as their parent but the same tag, so
// member "c" of "b" under tag "a" gets "a.b.c".
DXMetaProperty propertyOf(const QVariantMap& record, const QString& name, const QString& tag, const QString& parentPath)
{
    auto property = DXMetaProperty::metaPropertyWithName(name, record.value("Type").toString(), tag);
    property.keyPath = parentPath + '.' + name;
    property.localizedName = record.value("LocalizedName", name).toString();
    property.editable = record.value("Editable", true).toBool();
    property.use = record.value("Use", true).toBool();
    property.multiple = record.value("Multiple").toBool();
    for (const QVariant& entry : record.value("Codes").toList()) {
        const QVariantMap code = entry.toMap();
        property.metaCode.codeValues.append({code.value("Value").toString(), code.value("Title").toString()});
    }
    for (const QVariant& entry : record.value("Members").toList()) {
        const QVariantMap member = entry.toMap();
        property.structure.push_back(propertyOf(member, member.value("Name").toString(), tag, property.keyPath));
    }
    return property;
}

} // namespace

std::shared_ptr<DXMetaNameSpace> DXMetaNameSpace::nameSpaceWithTag(const QString& tag, const QString& name,
                                                                   const QVariantMap& metaDictItems,
                                                                   const QStringList& sortedKeys)
{
    auto nameSpace = std::make_shared<DXMetaNameSpace>(tag, name);
    // The sorted keys lead and the rest follow in the map's alphabetical order, since
    // removeDuplicates keeps the first occurrence. Sorted key "b" with items a, b and c gives b,
    // a, c.
    QStringList keys = sortedKeys + metaDictItems.keys();
    keys.removeDuplicates();
    for (const QString& key : keys) {
        // A sorted key without a record is skipped.
        if (metaDictItems.contains(key))
            nameSpace->addMetaProperty(propertyOf(metaDictItems.value(key).toMap(), key, tag, tag));
    }
    return nameSpace;
}

QList<DXMetaProperty> DXMetaNameSpace::metaItems() const
{
    const std::scoped_lock lock(m_mutex);
    return m_properties;
}

QStringList DXMetaNameSpace::metaKeyPaths() const
{
    // metaItems locks for itself, so the loop runs on a copy without holding the mutex.
    const QList<DXMetaProperty> properties = metaItems();
    QStringList keyPaths;
    for (const DXMetaProperty& property : properties)
        keyPaths.append(property.keyPath);
    return keyPaths;
}

// Takes a full key path or a bare name; the first match in list order wins. Members inside a
// structure aren't searched.
std::optional<DXMetaProperty> DXMetaNameSpace::metaPropertyWithKeyPath(const QString& keyPath) const
{
    const std::scoped_lock lock(m_mutex);
    for (const DXMetaProperty& property : m_properties) {
        if (property.keyPath == keyPath || property.name == keyPath)
            return property;
    }
    return std::nullopt;
}

void DXMetaNameSpace::addMetaProperty(const DXMetaProperty& property)
{
    const std::scoped_lock lock(m_mutex);
    // The name alone identifies a property. A known one is replaced where it stands, which keeps
    // its place in the order; a new one goes to the end.
    const auto found = std::ranges::find(m_properties, property.name, &DXMetaProperty::name);
    if (found == m_properties.end())
        m_properties.append(property);
    else
        *found = property;
}

void DXMetaNameSpace::removeMetaProperty(const DXMetaProperty& property)
{
    const std::scoped_lock lock(m_mutex);
    m_properties.removeIf([&](const DXMetaProperty& each) { return each.name == property.name; });
}

Result<> DXMetaNameSpace::writeToFile(const QString& path) const
{
    const QList<DXMetaProperty> properties = metaItems();
    QVariantMap records;
    // The order is written separately because a QVariantMap sorts its keys and would lose it.
    QVariantList order;
    for (const DXMetaProperty& property : properties) {
        records.insert(property.name, recordOf(property));
        order.append(property.name);
    }
    const QVariantMap entry{{"Name", m_name}, {"Meta", records}, {"MetaSortedKeys", order}};
    return plist::write(path, QVariantMap{{m_tag, entry}});
}

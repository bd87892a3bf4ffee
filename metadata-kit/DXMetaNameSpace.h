#pragma once

#include "metadata-kit/DXMetaProperty.h"
#include "platform/Result.h"

#include <QStringList>

#include <memory>
#include <mutex>

/// An ordered set of metadata fields under one tag. Any thread.
class DXMetaNameSpace {
public:
    DXMetaNameSpace(QString tag, QString name) : m_tag(std::move(tag)), m_name(std::move(name)) {}

    /// From the "Name", "Meta" and "MetaSortedKeys" of a namespace file. Fields that the order leaves out come last.
    static std::shared_ptr<DXMetaNameSpace> nameSpaceWithTag(const QString& tag, const QString& name,
                                                             const QVariantMap& metaDictItems = {},
                                                             const QStringList& sortedKeys = {});

    const QString& tag() const { return m_tag; }
    const QString& name() const { return m_name; }

    QList<DXMetaProperty> metaItems() const;
    QStringList metaKeyPaths() const;

    /// Takes a key path ("custom.client") or a bare name ("client").
    std::optional<DXMetaProperty> metaPropertyWithKeyPath(const QString& keyPath) const;

    /// Appends the field, or replaces the one of the same name where it stands.
    void addMetaProperty(const DXMetaProperty& property);
    void removeMetaProperty(const DXMetaProperty& property);

    /// Writes {tag: {"Name", "Meta", "MetaSortedKeys"}} as a property list, atomically.
    Result<> writeToFile(const QString& path) const;

private:
    const QString m_tag;
    const QString m_name;
    mutable std::mutex m_mutex;
    QList<DXMetaProperty> m_properties;
};

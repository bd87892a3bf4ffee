#pragma once

#include "metadata-kit/DXMetaNameSpace.h"

/// The namespaces that this process knows: the built-in ones, then those that the program adds. Any thread.
class DXMetaNameSpaceManager {
public:
    static DXMetaNameSpaceManager& sharedManager();

    /// Appends the namespace, or replaces the one with the same tag where it stands.
    void addMetaNameSpace(std::shared_ptr<DXMetaNameSpace> nameSpace);

    QList<std::shared_ptr<DXMetaNameSpace>> nameSpaces() const;

    /// Null for an unknown tag.
    std::shared_ptr<DXMetaNameSpace> nameSpaceWithTag(const QString& tag) const;

    /// The field at a key path such as "exif.FNumber".
    std::optional<DXMetaProperty> metaPropertyWithKeyPath(const QString& keyPath) const;

private:
    DXMetaNameSpaceManager();

    mutable std::mutex m_mutex;
    QList<std::shared_ptr<DXMetaNameSpace>> m_nameSpaces;
};

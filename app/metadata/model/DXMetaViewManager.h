#pragma once

#include "app/metadata/model/DXMetaGroup.h"
#include "app/metadata/model/SeededFile.h"

#include <memory>

class DXMetaNameSpace;

/// The tag of the namespace that holds the user's own fields.
inline const QString kCustomNameSpaceTag = QStringLiteral("custom");

/// Which metadata fields are shown, in which groups, and the user's own fields. Main thread.
class DXMetaViewManager {
public:
    static DXMetaViewManager& sharedManager();

    static QString customMetaPlistPath();
    QString metaViewPlistPath() const { return m_file.path(); }

    /// Reads the custom fields, then the layout.
    void load();

    /// Registers the namespaces of "customMeta.plist". Call it again after replacing that file.
    void loadCustomMeta();

    const QList<DXMetaGroup>& metaGroups() const { return m_groups; }

    /// The first group of exactly that name, or null.
    const DXMetaGroup* metaGroupWithName(const QString& name) const;

    // Each change is saved at once.
    void addMetaGroup(const DXMetaGroup& group);
    void removeMetaGroup(qsizetype index);
    void changeMetaGroup(qsizetype index, const std::function<void(DXMetaGroup&)>& change);
    void removeMetaWithKeyPath(const QString& keyPath); ///< From every group.

    /// Null when "customMeta.plist" defines other namespaces only.
    static std::shared_ptr<DXMetaNameSpace> customNameSpace();
    static Result<> saveCustomMeta();

    /// All the custom fields, as a group that is no part of the layout.
    static DXMetaGroup metaGroupForCustomMeta();

private:
    void loadMetaView();
    void migrateREDMetaInGroups();
    QVariantMap layoutContent() const;
    void save() const;

    SeededFile m_file{QStringLiteral("metaView.plist")};
    QList<DXMetaGroup> m_groups;
    QString m_version;
};

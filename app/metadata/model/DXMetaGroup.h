#pragma once

#include <QStringList>
#include <QVariantMap>

/// A named, ordered choice of metadata fields.
struct DXMetaGroup {
    QString name;
    QStringList metaKeys; ///< Key paths, such as "exif.FNumber".
    bool editable = true; ///< Whether it may be renamed and removed. Its fields can always be changed.

    static DXMetaGroup fromDictionary(const QVariantMap& dictionary);
    QVariantMap metaGroupDictionary() const;

    /// Puts the keys, as a block, before the one now at `index`. Those that it holds already move there.
    void insertMetaKeys(const QStringList& keys, qsizetype index);
    void addMetaKeys(const QStringList& keys) { insertMetaKeys(keys, metaKeys.size()); }
    void removeMetaKeys(const QStringList& keys);

    bool operator==(const DXMetaGroup&) const = default;
};

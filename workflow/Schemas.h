#pragma once

#include "workflow/SchemaKeys.h"

#include <QVariantMap>

/// Entries under keys, and the order in which editors list them. One that can't be read is empty.
class Schema {
public:
    explicit Schema(const QString& path);

    const QStringList& orders() const { return m_orders; }
    QVariantMap schemaForKey(const QString& key) const { return m_entries.value(key).toMap(); }

protected:
    QString attribute(const QString& key, const QString& name) const;
    QString keyWithAttribute(const QString& name, const QString& value) const;

private:
    QVariantMap m_entries;
    QStringList m_orders;
};

/// What conditions can ask about. Every lookup gives an empty text for what is not there.
class DXSearchSchema : public Schema {
public:
    using Schema::Schema;

    /// Every key; smart media boxes offer them all.
    static const DXSearchSchema& schema();

    /// The keys that the conditions of a workflow offer.
    static const DXSearchSchema& workflowSearchSchema();

    QString typeForKey(const QString& key) const { return attribute(key, "type"); }

    /// The field of an asset's record that the key searches.
    QString fieldNameForKey(const QString& key) const { return attribute(key, "field"); }
    QString keyForFieldName(const QString& fieldName) const { return keyWithAttribute("field", fieldName); }

    /// The words of the asset types, in the order of their numbers.
    static const QStringList& kinds();

    /// The asset type of such a word; -1 for any other.
    static int integerValueForKind(const QString& kind) { return static_cast<int>(kinds().indexOf(kind)); }
};

/// The actions that a workflow can have.
class DXWorkflowSchema : public Schema {
public:
    using Schema::Schema;
    static const DXWorkflowSchema& schema();

    QString actionForKey(const QString& key) const { return attribute(key, "action"); }
    QString keyForAction(const QString& action) const { return keyWithAttribute("action", action); }
};

/*
 * Loads the search and workflow schemas from property lists in the application's resources and
 * answers lookups in them. Each shared schema is read once, at the first call of its accessor; a
 * failed read is logged and not tried again.
 */
#include "workflow/Schemas.h"

#include "platform/Log.h"
#include "platform/PropertyList.h"

Schema::Schema(const QString& path)
{
    const auto file = plist::readMap(path);
    if (!file) {
        logLine("%@", file.error());
        return;
    }
    m_entries = file->value("schema").toMap();
    m_orders = file->value("orders").toStringList();
}

QString Schema::attribute(const QString& key, const QString& name) const
{
    return schemaForKey(key).value(name).toString();
}

// Keys are tried in sorted order, so the first of them wins if several share the value. An empty
// value finds nothing; otherwise it would match any entry that lacks the attribute.
QString Schema::keyWithAttribute(const QString& name, const QString& value) const
{
    for (const QString& key : m_entries.keys()) {
        if (!value.isEmpty() && attribute(key, name) == value)
            return key;
    }
    return {};
}

const DXSearchSchema& DXSearchSchema::schema()
{
    static const DXSearchSchema shared(":/schemas/SearchSchema.plist");
    return shared;
}

const DXSearchSchema& DXSearchSchema::workflowSearchSchema()
{
    static const DXSearchSchema shared(":/schemas/WorkflowSearchSchema.plist");
    return shared;
}

const QStringList& DXSearchSchema::kinds()
{
    // The position is the asset type's number, "video" being 0, so a new word may only go at the
    // end.
    static const QStringList words{"video", "audio", "image", "document", "extra"};
    return words;
}

const DXWorkflowSchema& DXWorkflowSchema::schema()
{
    static const DXWorkflowSchema shared(":/schemas/WorkflowSchema.plist");
    return shared;
}

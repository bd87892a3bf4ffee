/*
 * Converts workflows between their stored map and the struct, and turns their conditions into a
 * predicate. Reading and writing are both all or nothing: one action that fails makes the whole
 * conversion give nothing, so a caller never gets a workflow with some of its actions missing. The
 * conditions travel as the raw map and are interpreted only when a predicate is asked for.
 */
#include "workflow/DXWorkflowObject.h"

#include "platform/Format.h"
#include "platform/Identifiers.h"
#include "platform/Values.h"
#include "workflow/DXSearchCriteria.h"

DXWorkflowObject DXWorkflowObject::workflowWithName(const QString& name)
{
    return {newUUID(), name};
}

std::optional<DXWorkflowObject> DXWorkflowObject::workflowWithDictionary(const QVariantMap& dictionary)
{
    const QVariant id = dictionary.value("id");
    const QVariant name = dictionary.value("name");
    const QVariant conditions = dictionary.value("conditions");
    const QVariant actions = dictionary.value("actions");
    // The conditions need only be a map here; a map that makes no sense shows up later, in
    // searchPredicate().
    if (!values::isText(id) || !values::isText(name) || !values::isMap(conditions) || !values::isList(actions))
        return std::nullopt;

    DXWorkflowObject workflow{id.toString(), name.toString(), conditions.toMap()};
    for (const QVariant& stored : actions.toList()) {
        const auto action = DXWorkflowAction::actionWithDictionary(stored);
        if (!action)
            return std::nullopt;
        workflow.actions.append(*action);
    }
    return workflow;
}

std::optional<DXWorkflowObject> DXWorkflowObject::copyWorkflowWithDictionary(const QVariantMap& dictionary)
{
    auto copy = workflowWithDictionary(dictionary);
    if (copy) {
        copy->ID = newUUID();
        // "Ingest" becomes "Ingest Copy", and a copy of that "Ingest Copy Copy".
        copy->name = formatText("%@ Copy", copy->name);
    }
    return copy;
}

std::optional<QVariantMap> DXWorkflowObject::dictionary() const
{
    if (ID.isEmpty())
        return std::nullopt;
    QVariantList storedActions;
    for (const DXWorkflowAction& action : actions) {
        const auto stored = action.dictionary();
        if (!stored)
            return std::nullopt;
        storedActions.append(*stored);
    }
    // `tag` is not written, so a workflow that has one differs under == from the same workflow
    // read back.
    return QVariantMap{{"id", ID}, {"name", name}, {"conditions", conditions}, {"actions", storedActions}};
}

std::optional<Predicate> DXWorkflowObject::searchPredicate() const
{
    const auto criteria = DXSearchCriteria::criteriaWithCriteria(conditions);
    return criteria ? std::optional(criteria->predicate()) : std::nullopt;
}

#pragma once

#include "platform/predicate/Predicate.h"
#include "workflow/DXWorkflowAction.h"

/// A named rule: the conditions that select assets, and the actions performed on each, in order.
struct DXWorkflowObject {
    QString ID;
    QString name;
    QVariantMap conditions; ///< As stored: see `DXSearchCriteria`.
    QList<DXWorkflowAction> actions;
    QString tag; ///< The project for which this copy was fetched. Never stored.

    /// An empty workflow with a new ID.
    static DXWorkflowObject workflowWithName(const QString& name);

    /// Nothing when a key is missing or an action can't be read.
    static std::optional<DXWorkflowObject> workflowWithDictionary(const QVariantMap& dictionary);

    /// The same under a new ID, with "Copy" after its name.
    static std::optional<DXWorkflowObject> copyWorkflowWithDictionary(const QVariantMap& dictionary);

    /// The stored form; nothing without an ID, or with an action that has none.
    std::optional<QVariantMap> dictionary() const;

    /// What the conditions ask, as of now; nothing when they can't be read.
    std::optional<Predicate> searchPredicate() const;

    bool operator==(const DXWorkflowObject&) const = default;
};

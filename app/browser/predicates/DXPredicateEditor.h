#pragma once

#include "workflow/DXSearchCriteria.h"
#include "workflow/Schemas.h"

#include <QWidget>

class DXSearchPredicateEditorRowTemplate;
class QComboBox;
class QVBoxLayout;

/// Edits the conditions of a smart media box or a workflow: "Match all/any", then one row for each condition.
/// It starts with one empty row, and is as high as its rows: put it in a scroll area where room is limited.
class DXPredicateEditor : public QWidget {
    Q_OBJECT

public:
    /// Offers the keys of the schema, in its order. Workflows pass `DXSearchSchema::workflowSearchSchema()`.
    explicit DXPredicateEditor(const DXSearchSchema& schema = DXSearchSchema::schema(), QWidget* parent = nullptr);

    /// Shows stored criteria. Those that can't be read give one empty row.
    void loadCriteria(const QVariantMap& criteriaDictionary);
    void setCriteria(const DXSearchCriteria& criteria);

    DXSearchCriteria criteria() const;
    QVariantMap criteriaDictionary() const { return criteria().criteriaDictionary(); }
    Predicate searchPredicate() const { return criteria().predicate(); }

signals:
    /// The user changed something. Loading does not send it.
    void changed();

private:
    using Row = DXSearchPredicateEditorRowTemplate;

    Row* insertRow(qsizetype index);
    void removeRow(Row* row);

    QStringList m_keys;
    QComboBox* m_relation;
    QVBoxLayout* m_rowLayout;
    QList<Row*> m_rows;
};

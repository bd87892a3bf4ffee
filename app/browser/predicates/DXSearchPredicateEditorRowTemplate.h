#pragma once

#include "workflow/SearchCondition.h"

#include <QWidget>

class ConditionValueView;
class QComboBox;
class QHBoxLayout;

/// One condition: its field, the operators that the field's type offers, its value, and buttons for fewer or more rows.
class DXSearchPredicateEditorRowTemplate : public QWidget {
    Q_OBJECT

public:
    /// Whether a key of the search schema can be edited in a row.
    static bool supports(const QString& key);

    explicit DXSearchPredicateEditorRowTemplate(const QStringList& keys);

    /// A key or an operator that the row does not offer is added to its menu, so that saving keeps it.
    void setCondition(const SearchCondition& condition);
    SearchCondition condition() const;

signals:
    void edited();
    void addRequested();
    void removeRequested();

private:
    void addKey(const QString& key);
    void addOperator(Predicate::Operator op);
    void showControlsOfKey();

    QHBoxLayout* m_row;
    QComboBox* m_key;
    QComboBox* m_operator;
    ConditionValueView* m_value = nullptr;
    QString m_type;
};

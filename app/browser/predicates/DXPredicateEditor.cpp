/*
 * Turns a column of condition rows into a DXSearchCriteria and back. m_rows and m_rowLayout hold
 * the same rows in the same order, so insertRow and removeRow change both together. Edits in a row
 * or in the relation menu come out as changed(), while setCriteria rebuilds the rows in silence.
 * No criteria are cached: criteria() reads the controls afresh.
 */
#include "app/browser/predicates/DXPredicateEditor.h"

#include "app/browser/predicates/DXSearchPredicateEditorRowTemplate.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateRokButton.h"
#include "platform/Log.h"
#include "platform/Texts.h"
#include "workflow/SchemaKeys.h"

using Relation = DXSearchCriteria::Relation;

DXPredicateEditor::DXPredicateEditor(const DXSearchSchema& schema, QWidget* parent)
    : QWidget(parent), m_relation(new QComboBox), m_rowLayout(new QVBoxLayout)
{
    // The relation key gets no log line because m_relation edits it, not a row.
    for (const QString& key : schema.orders()) {
        if (Row::supports(key))
            m_keys << key;
        else if (key != kDXSearchFieldRelation)
            logLine("The %@ is not supported template.", key);
    }

    m_relation->setAccessibleName(LocalizedString("predicate.match"));
    m_relation->addItem(LocalizedString("predicate.match.all"), static_cast<int>(Relation::All));
    m_relation->addItem(LocalizedString("predicate.match.any"), static_cast<int>(Relation::Any));
    connect(m_relation, &QComboBox::currentIndexChanged, this, &DXPredicateEditor::changed);

    auto* add = new DXSlateRokButton("plus-lg", LocalizedString("predicate.add"));
    connect(add, &QAbstractButton::clicked, this, [this] {
        insertRow(m_rows.size());
        emit changed();
    });

    auto* heading = new QHBoxLayout;
    heading->setSpacing(look::kSpacing);
    heading->addWidget(new DXSlateLabel(LocalizedString("predicate.match")));
    heading->addWidget(m_relation);
    heading->addWidget(new DXSlateLabel(LocalizedString("predicate.match.tail")));
    heading->addStretch();
    heading->addWidget(add);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(look::kSpacing);
    column->addLayout(heading);
    column->addLayout(m_rowLayout);
    column->addStretch();
    insertRow(0);
}

void DXPredicateEditor::loadCriteria(const QVariantMap& criteriaDictionary)
{
    if (const auto criteria = DXSearchCriteria::criteriaWithCriteria(criteriaDictionary))
        return setCriteria(*criteria);
    logLine("Invalid a search criteria.");
    // Empty criteria clear out the old rows, and setCriteria adds none for them, so the empty row
    // is inserted here.
    setCriteria({});
    insertRow(0);
}

void DXPredicateEditor::setCriteria(const DXSearchCriteria& criteria)
{
    // Blocks only the editor's own signals. The rows and the menu still send theirs, but the
    // changed() that they lead to reaches nobody.
    const QSignalBlocker quiet(this);
    m_relation->setCurrentIndex(m_relation->findData(static_cast<int>(criteria.relation)));
    qDeleteAll(std::exchange(m_rows, {}));
    for (const SearchCondition& condition : criteria.conditions) {
        // supports() asks the full schema, not m_keys, so a key that this editor does not offer
        // still gets its row.
        if (Row::supports(condition.key))
            insertRow(m_rows.size())->setCondition(condition);
        else
            logLine("The %@ is not supported template.", condition.key);
    }
}

DXSearchCriteria DXPredicateEditor::criteria() const
{
    DXSearchCriteria criteria{static_cast<Relation>(m_relation->currentData().toInt())};
    for (const Row* row : m_rows)
        criteria.conditions << row->condition();
    return criteria;
}

DXPredicateEditor::Row* DXPredicateEditor::insertRow(qsizetype index)
{
    auto* row = new Row(m_keys);
    m_rows.insert(index, row);
    m_rowLayout->insertWidget(static_cast<int>(index), row);
    connect(row, &Row::edited, this, &DXPredicateEditor::changed);
    connect(row, &Row::removeRequested, this, [this, row] { removeRow(row); });
    connect(row, &Row::addRequested, this, [this, row] {
        // Looked up at the click, since rows above this one may have come or gone after it was
        // made.
        insertRow(m_rows.indexOf(row) + 1);
        emit changed();
    });
    return row;
}

void DXPredicateEditor::removeRow(Row* row)
{
    m_rows.removeOne(row);
    m_rowLayout->removeWidget(row);
    // The call comes from a signal of this very row, so its deletion must wait for the event loop;
    // hiding it makes it vanish at once.
    row->hide();
    row->deleteLater();
    emit changed();
}

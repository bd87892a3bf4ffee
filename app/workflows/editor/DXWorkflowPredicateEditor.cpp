/*
 * Edits a list of workflow actions as a column of rows, each with a number, a choice of the
 * action's kind and a settings view for that kind. The editor keeps m_rows in the order shown, and
 * renumber() follows each insertion and removal. A row does not change the list itself: its
 * buttons emit signals, and the editor inserts or removes. workflowActions() reads the actions
 * back from the settings views in that order.
 */
#include "app/workflows/editor/DXWorkflowPredicateEditor.h"

#include "app/workflows/editor/ActionViews.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateRokButton.h"
#include "platform/Log.h"
#include "platform/Texts.h"
#include "workflow/Schemas.h"

using Type = DXWorkflowAction::Type;

namespace {

constexpr int kSettingsColumn = 2;

/// The kinds of action on offer, in the schema's order.
QList<Type> offeredTypes()
{
    const DXWorkflowSchema& schema = DXWorkflowSchema::schema();
    QList<Type> types;
    for (const QString& key : schema.orders()) {
        if (const Type type = DXWorkflowAction::actionTypeFromString(schema.actionForKey(key)); type != Type::None)
            types << type;
        else
            logLine("The %@ is not supported template.", key);
    }
    return types;
}

DXWorkflowAction newAction()
{
    // value(0) gives a default type instead of failing when the schema offers none.
    return {.actionType = offeredTypes().value(0)};
}

} // namespace

DXWorkflowPredicateEditorRowTemplate::DXWorkflowPredicateEditorRowTemplate(const DXWorkflowAction& action)
    : m_row(new QHBoxLayout(this)), m_number(new DXSlateLabel({}, look::Font::Body, DXSlateLabel::Tone::Secondary)),
      m_kind(new QComboBox), m_remove(new DXSlateRokButton("dash-lg", LocalizedString("workflow.editor.remove")))
{
    QList<Type> types = offeredTypes();
    // A kind that is not on offer is appended, so an existing action keeps its kind: with four
    // offered it becomes the fifth, at index 4.
    if (!types.contains(action.actionType))
        types << action.actionType;
    for (const Type type : std::as_const(types))
        m_kind->addItem(titleOfActionType(type));
    m_kind->setCurrentIndex(static_cast<int>(types.indexOf(action.actionType)));
    m_kind->setAccessibleName(LocalizedString("workflow.editor.action"));
    m_number->setFixedWidth(m_number->fontMetrics().horizontalAdvance("00"));

    auto* add = new DXSlateRokButton("plus-lg", LocalizedString("workflow.editor.add"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(m_remove);
    buttons->addWidget(add);
    m_row->setContentsMargins({});
    m_row->setSpacing(look::kSpacing);
    m_row->addWidget(m_number);
    m_row->addWidget(m_kind);
    m_row->addLayout(buttons);
    setupWithAction(action);

    // Connected only now, so that choosing the initial kind does not replace the given settings.
    // The captured copy of types matches the combo box entry by entry, and a newly chosen kind
    // starts with default settings.
    connect(m_kind, &QComboBox::currentIndexChanged, this,
            [this, types](int index) { setupWithAction({.actionType = types[index]}); });
    connect(add, &QAbstractButton::clicked, this, &DXWorkflowPredicateEditorRowTemplate::addRequested);
    connect(m_remove, &QAbstractButton::clicked, this, &DXWorkflowPredicateEditorRowTemplate::removeRequested);
}

void DXWorkflowPredicateEditorRowTemplate::setupWithAction(const DXWorkflowAction& action)
{
    // Deleting the old view also takes it out of the layout, so the new one lands at column 2,
    // between the kind and the buttons.
    delete std::exchange(m_settings, ActionView::make(action));
    m_row->insertWidget(kSettingsColumn, m_settings, 1);
    setTabOrder(m_kind, m_settings);
}

DXWorkflowAction DXWorkflowPredicateEditorRowTemplate::workflowAction() const
{
    return m_settings->workflowAction();
}

void DXWorkflowPredicateEditorRowTemplate::setPosition(qsizetype number, qsizetype count)
{
    m_number->setText(QString::number(number));
    // A single row can't be removed, which keeps at least one action in the editor.
    m_remove->setEnabled(count > 1);
}

DXWorkflowPredicateEditor::DXWorkflowPredicateEditor() : m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins({});
    m_column->setSpacing(look::kSpacing);
    setActions({});
}

void DXWorkflowPredicateEditor::setActions(const QList<DXWorkflowAction>& actions)
{
    qDeleteAll(std::exchange(m_rows, {}));
    for (const DXWorkflowAction& action : actions.isEmpty() ? QList{newAction()} : actions)
        insertRow(m_rows.size(), action);
}

std::optional<QList<DXWorkflowAction>> DXWorkflowPredicateEditor::workflowActions() const
{
    QList<DXWorkflowAction> actions;
    for (const Row* row : m_rows) {
        actions << row->workflowAction();
        // One action without a type voids the whole result, not just that row.
        if (actions.last().actionType == Type::None)
            return std::nullopt;
    }
    return actions;
}

void DXWorkflowPredicateEditor::insertRow(qsizetype index, const DXWorkflowAction& action)
{
    auto* row = new Row(action);
    m_rows.insert(index, row);
    // The place comes from the row before, not from index: a removed row stays in the layout until
    // it is deleted, so layout positions can run ahead of m_rows.
    m_column->insertWidget(index == 0 ? 0 : m_column->indexOf(m_rows[index - 1]) + 1, row);
    connect(row, &Row::addRequested, this, [this, row] { insertRow(m_rows.indexOf(row) + 1, newAction()); });
    connect(row, &Row::removeRequested, this, [this, row] { removeRow(row); });
    renumber();
}

void DXWorkflowPredicateEditor::removeRow(Row* row)
{
    m_rows.removeOne(row);
    // The row is still emitting removeRequested, so it must not be deleted at once; hiding it
    // closes the gap until then.
    row->hide();
    row->deleteLater();
    renumber();
}

void DXWorkflowPredicateEditor::renumber()
{
    for (qsizetype index = 0; index < m_rows.size(); ++index)
        m_rows[index]->setPosition(index + 1, m_rows.size());
}

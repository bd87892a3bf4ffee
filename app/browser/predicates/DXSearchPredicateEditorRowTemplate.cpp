/*
 * Builds one condition from three controls that depend on each other: the field decides the value
 * type, and the type decides the operators and the value view. showControlsOfKey brings the other
 * two in line whenever the field changes, and keeps them if the type is the same. setCondition and
 * condition() leave the value itself to the current ConditionValueView.
 */
#include "app/browser/predicates/DXSearchPredicateEditorRowTemplate.h"

#include "app/browser/predicates/ValueViews.h"
#include "controls/DXSlateRokButton.h"
#include "controls/Look.h"
#include "platform/Texts.h"
#include "workflow/SchemaKeys.h"
#include "workflow/Schemas.h"

namespace {

using Operator = Predicate::Operator;
using enum Predicate::Operator;

// Position in m_row: after the field (0) and the operator (1), before the buttons.
constexpr int kValueColumn = 2;

/// In the order of the menu. None for a type that has no row.
QList<Operator> operatorsOfType(const QString& type)
{
    if (type == kDXSearchTypeString)
        return {Matches, Contains, BeginsWith, EndsWith, Equal, NotEqual};
    if (type == kDXSearchTypeStringContains)
        return {Contains};
    if (type == kDXSearchTypeFileSize || type == kDXSearchTypeRatings || type == kDXSearchTypeColor)
        return {Equal, Greater, GreaterOrEqual, Less, LessOrEqual, NotEqual};
    if (type == kDXSearchTypeBoolean || type == kDXSearchTypeDate || type == kDXSearchTypeKind)
        return {Equal};
    return {};
}

} // namespace

bool DXSearchPredicateEditorRowTemplate::supports(const QString& key)
{
    // A key whose type is not listed above has no operators, and so no row.
    return !operatorsOfType(DXSearchSchema::schema().typeForKey(key)).isEmpty();
}

DXSearchPredicateEditorRowTemplate::DXSearchPredicateEditorRowTemplate(const QStringList& keys)
    : m_row(new QHBoxLayout(this)), m_key(new QComboBox), m_operator(new QComboBox)
{
    m_key->setAccessibleName(LocalizedString("predicate.field"));
    // One more than the keys on offer, so that a key added by setCondition still fits without
    // scrolling.
    m_key->setMaxVisibleItems(int(keys.size()) + 1);
    m_operator->setAccessibleName(LocalizedString("predicate.operator"));
    m_operator->setMinimumWidth(ConditionValueView::kOperatorWidth);
    for (const QString& key : keys)
        addKey(key);

    auto* remove = new DXSlateRokButton("dash-lg", LocalizedString("predicate.remove"));
    auto* add = new DXSlateRokButton("plus-lg", LocalizedString("predicate.add"));
    m_row->setContentsMargins({});
    m_row->setSpacing(look::kSpacing);
    m_row->addWidget(m_key);
    m_row->addWidget(m_operator);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(0);
    buttons->addWidget(remove);
    buttons->addWidget(add);
    m_row->addLayout(buttons);
    // Creates m_value, which condition() and setCondition use without a null check.
    showControlsOfKey();

    connect(m_key, &QComboBox::currentIndexChanged, this, [this] {
        // Runs before the signal, so that a listener who calls condition() finds an operator and a
        // value that fit the new field.
        showControlsOfKey();
        emit edited();
    });
    connect(m_operator, &QComboBox::currentIndexChanged, this, &DXSearchPredicateEditorRowTemplate::edited);
    connect(remove, &QAbstractButton::clicked, this, &DXSearchPredicateEditorRowTemplate::removeRequested);
    connect(add, &QAbstractButton::clicked, this, &DXSearchPredicateEditorRowTemplate::addRequested);
}

void DXSearchPredicateEditorRowTemplate::addKey(const QString& key)
{
    if (m_key->findData(key) < 0)
        m_key->addItem(LocalizedString("predicate.field." + key), key);
}

void DXSearchPredicateEditorRowTemplate::addOperator(Operator op)
{
    if (m_operator->findData(static_cast<int>(op)) >= 0)
        return;
    const QString word = stringFromPredicateOperatorType(op).replace(u' ', u'.');
    m_operator->addItem(LocalizedString("predicate.operator." + word), static_cast<int>(op));
}

void DXSearchPredicateEditorRowTemplate::showControlsOfKey()
{
    // Between fields of one type, the operator and the value stay.
    const QString type = DXSearchSchema::schema().typeForKey(m_key->currentData().toString());
    // The exchange stores the new type while comparing the old one. The check of m_value makes the
    // first call build the controls even if the type equals the empty m_type.
    if (std::exchange(m_type, type) == type && m_value)
        return;

    // Refilling the menu would otherwise send edited() while the value view still belongs to the
    // old type.
    const QSignalBlocker quiet(m_operator);
    m_operator->clear();
    for (const Operator op : operatorsOfType(type))
        addOperator(op);
    // Text fields start with Contains, at index 1 for a plain string. Where it is not offered,
    // findData gives -1 and the maximum picks index 0, which is Equal.
    m_operator->setCurrentIndex(std::max(0, m_operator->findData(static_cast<int>(Contains))));
    m_operator->setHidden(type == kDXSearchTypeDate); // Its own menu says how it compares.

    delete m_value;
    m_value = ConditionValueView::forType(type);
    m_row->insertWidget(kValueColumn, m_value, 1);
    connect(m_value, &ConditionValueView::edited, this, &DXSearchPredicateEditorRowTemplate::edited);

    // New widgets join the end of the tab order, behind the buttons. Chaining them after the
    // operator makes the Tab key follow the row from left to right.
    QWidget* previous = m_operator;
    for (QWidget* control : m_value->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        setTabOrder(std::exchange(previous, control), control);
}

void DXSearchPredicateEditorRowTemplate::setCondition(const SearchCondition& condition)
{
    // m_key itself is not blocked: its signal has to run showControlsOfKey, or the value view
    // would not fit the condition.
    const QSignalBlocker quiet(this);
    // The field goes first, because a change of type clears the operator menu and replaces
    // m_value. An operator or value that was set earlier would be lost.
    addKey(condition.key);
    m_key->setCurrentIndex(m_key->findData(condition.key));
    addOperator(condition.op);
    m_operator->setCurrentIndex(m_operator->findData(static_cast<int>(condition.op)));
    m_value->load(condition);
}

SearchCondition DXSearchPredicateEditorRowTemplate::condition() const
{
    SearchCondition condition{m_key->currentData().toString(),
                              static_cast<Operator>(m_operator->currentData().toInt())};
    m_value->store(condition);
    return condition;
}

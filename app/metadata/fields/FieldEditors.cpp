/*
 * Puts metadata values into widgets and turns the user's edits into a map from key path to new
 * value. `showValue()` records what the widget holds after loading, and `changes()` compares
 * against that record, so going back to the loaded state is no edit. The text editors share this
 * logic in `TypedFieldEditor` and differ in how they parse and refuse a text. The struct editor
 * passes loading and collecting on to an editor for each supported member.
 */
#include "app/metadata/fields/FieldEditors.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/TextUtilities.h"
#include "platform/Log.h"
#include "platform/Texts.h"
#include "platform/Values.h"

#include <cmath>

namespace {

/// Lets the wheel scroll the panel, so that passing over a field never changes it.
class CodePopUp : public QComboBox {
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }
};

Qt::CheckState checkStateOf(const ShownValue& shown)
{
    const auto state = [](bool isOn) { return isOn ? Qt::Checked : Qt::Unchecked; };
    // "yes" and "True" count as on; any other text, even "1", is off.
    if (values::isText(shown.value))
        return state(QStringList{"TRUE", "YES"}.contains(shown.value.toString().toUpper()));
    if (values::isBool(shown.value) || values::isNumber(shown.value))
        return state(shown.value.toBool());
    // Without a usable value the box is undecided for several items and off for one.
    return shown.isMultiItems ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace

TypedFieldEditor::TypedFieldEditor(const DXMetaProperty& property, Prompts prompts, bool isReadOnly)
    : DXMetaFieldViewController(property), m_prompts(std::move(prompts)), m_isReadOnly(isReadOnly),
      m_field(new QLineEdit)
{
    // The default limit of a `QLineEdit` is 32767 characters, which would cut off longer values.
    m_field->setMaxLength(std::numeric_limits<int>::max());
    setKeyView(m_field);
    // `textEdited` comes from typing and not from `setText`, so loading a value doesn't pass for
    // an edit.
    connect(m_field, &QLineEdit::textEdited, this, &TypedFieldEditor::valueChanged);
    connect(m_field, &QLineEdit::editingFinished, this, [this] {
        // An untouched text is not refused even if it doesn't parse, so an odd stored value can be
        // tabbed through.
        if (m_field->text() != m_originalText && !parse(m_field->text()).isValid())
            refuse();
        emit valueChanged();
    });
}

void TypedFieldEditor::refuse()
{
    m_field->setText(m_originalText);
}

QString TypedFieldEditor::loadedText() const
{
    // Numbers bypass the property's own formatting, except in a date field.
    return values::isNumber(shown().value) && metaProperty().type != DXMetaType::Date
               ? shown().value.toString()
               : metaProperty().metaStringFromValue(shown().value);
}

void TypedFieldEditor::showValue()
{
    const bool takesInput = acceptsInput() && !m_isReadOnly;
    m_field->setReadOnly(!takesInput);
    // An editable field that only shows its value, as a date does, still invites a text.
    m_field->setPlaceholderText(shown().isMultiItems ? LocalizedString(m_prompts.mixed)
                                : takesInput         ? LocalizedString(m_prompts.enter)
                                : acceptsInput()     ? QStringLiteral("String")
                                                     : metaProperty().typeString());
    // Setting the same text again would move the cursor of someone who is typing.
    if (const QString text = loadedText(); text != m_field->text()) {
        m_field->setText(text);
        // `setText` leaves the cursor at the end, which would show the tail of a long text.
        m_field->setCursorPosition(0);
    }
    // The new baseline for `changes()`; edits made before this load no longer count.
    m_originalText = m_field->text();
}

QVariantMap TypedFieldEditor::changes() const
{
    const QVariant value = parse(m_field->text());
    // A half-typed number such as "-" doesn't parse and is therefore not reported.
    return m_field->text() != m_originalText && value.isValid() ? changedTo(value) : QVariantMap();
}

DXMetaStringViewController::DXMetaStringViewController(const DXMetaProperty& property)
    : TypedFieldEditor(property, {"meta.enter.string", "meta.string.multi.selected"},
                       property.type != DXMetaType::String)
{}

DXMetaNumberViewController::DXMetaNumberViewController(const DXMetaProperty& property)
    : TypedFieldEditor(property, property.type == DXMetaType::Integer
                                     ? Prompts{"meta.enter.integer", "meta.integer.multi.selected"}
                                     : Prompts{"meta.enter.real", "meta.real.multi.selected"})
{}

QVariant DXMetaNumberViewController::parse(const QString& text) const
{
    // An empty text is a valid result that clears the value, unlike the invalid one at the end,
    // which means refusal.
    if (isBlank(text))
        return QStringLiteral("");

    // Numbers are shown plainly, so that reading comes before the user's own way of writing them.
    QLocale plain = QLocale::c();
    // Makes "1,234" fail in the plain reading, so that the user's locale decides: for a real, 1234
    // with a grouping comma, 1.234 with a decimal comma.
    plain.setNumberOptions(QLocale::RejectGroupSeparator);
    for (const QLocale& locale : {plain, QLocale()}) {
        bool isNumber = false;
        const QVariant value = metaProperty().type == DXMetaType::Integer ? QVariant(locale.toLongLong(text, &isNumber))
                                                                          : QVariant(locale.toDouble(text, &isNumber));
        if (isNumber && std::isfinite(value.toDouble()))
            return value;
    }
    return {};
}

// Unlike the base class, this keeps the typed text so that the user can correct it. The flag stays
// set until the alert's callback runs, so one mistake brings one alert.
void DXMetaNumberViewController::refuse()
{
    // The alert takes the focus, which ends the editing once more.
    if (std::exchange(m_isAlerting, true))
        return;
    const QString key = metaProperty().type == DXMetaType::Integer ? "meta.integer.invalid" : "meta.real.invalid";
    DXAlertBox::showOKAlertBoxWithMessage(LocalizedString(key, field()->text()), this, [this] {
        m_isAlerting = false;
        field()->setFocus();
        field()->selectAll();
    });
}

DXMetaRationalViewController::DXMetaRationalViewController(const DXMetaProperty& property)
    : TypedFieldEditor(property, {"meta.enter.rational", "meta.rational.multi.selected"})
{}

QVariant DXMetaRationalViewController::parse(const QString& text) const
{
    const QStringList parts = text.split(u'/');
    // "24" and "24000/1001" have an allowed number of parts, "1/2/3" does not. The text is stored
    // as typed, with no division done.
    return parts.size() <= 2 && std::ranges::all_of(parts, isNumeric) ? QVariant(text) : QVariant();
}

DXMetaBooleanViewController::DXMetaBooleanViewController(const DXMetaProperty& property)
    : DXMetaFieldViewController(property), m_checkButton(new QCheckBox)
{
    setKeyView(m_checkButton);
    // `clicked` is not sent for `setCheckState`, so loading stays silent.
    connect(m_checkButton, &QCheckBox::clicked, this, &DXMetaBooleanViewController::valueChanged);
}

void DXMetaBooleanViewController::showValue()
{
    m_originalState = checkStateOf(shown());
    m_checkButton->setCheckState(m_originalState);
    // Setting the partial state switches tristate on, but setting another state doesn't switch it
    // off. Without this line a box that once showed mixed items would go on offering the third
    // state.
    m_checkButton->setTristate(m_originalState == Qt::PartiallyChecked);
    m_checkButton->setEnabled(acceptsInput());
}

QVariantMap DXMetaBooleanViewController::changes() const
{
    const Qt::CheckState state = m_checkButton->checkState();
    return state == m_originalState ? QVariantMap() : changedTo(state == Qt::Checked);
}

DXMetaCodeViewController::DXMetaCodeViewController(const DXMetaProperty& property)
    : DXMetaFieldViewController(property), m_popUp(new CodePopUp)
{
    setKeyView(m_popUp);
    connect(m_popUp, &QComboBox::activated, this, &DXMetaCodeViewController::valueChanged);
    // Without codes the pop-up has no items and its index stays -1, so it reports no change.
    if (property.metaCode.codeValues.isEmpty()) {
        logLine("MetaCode(%@:%@-%@) is nil", property.nameSpaceTag, property.name, property.typeString());
        return;
    }
    // The title of this first item is filled in on each load, as it depends on the number of items
    // shown.
    m_popUp->addItem(QString(), QStringLiteral(""));
    for (const DXMetaCode::Value& code : property.metaCode.codeValues)
        m_popUp->addItem(code.title, code.value);
}

void DXMetaCodeViewController::showValue()
{
    m_popUp->setItemText(0,
                         LocalizedString(shown().isMultiItems ? "meta.code.multi.selected" : "meta.code.not.selected"));
    // A code that isn't in the list gives -1 and falls back to the first item. The original index
    // is read afterwards, so this fallback doesn't count as an edit.
    m_popUp->setCurrentIndex(std::max(0, m_popUp->findData(shown().value.toString())));
    m_popUp->setEnabled(acceptsInput());
    m_originalIndex = m_popUp->currentIndex();
}

QVariantMap DXMetaCodeViewController::changes() const
{
    return m_popUp->currentIndex() == m_originalIndex ? QVariantMap() : changedTo(m_popUp->currentData());
}

DXMetaStructViewController::DXMetaStructViewController(const DXMetaProperty& property)
    : DXMetaFieldViewController(property)
{
    // Taken by value, because the key path and the editable flag are adapted to this struct.
    for (DXMetaProperty member : property.structure) {
        if (member.type == DXMetaType::Struct || member.type == DXMetaType::Role)
            continue;
        // A member "c" of "a.b" gets the key path "a.b.c".
        member.keyPath = formatText("%@.%@", property.keyPath, member.name);
        // A read-only struct makes its members read-only, but an editable one doesn't free a
        // read-only member.
        member.editable &= property.editable;
        if (DXMetaFieldViewController* editor = editorFor(member)) {
            connect(editor, &DXMetaFieldViewController::valueChanged, this, &DXMetaStructViewController::valueChanged);
            grid()->addWidget(editor, grid()->rowCount(), 0, 1, 2);
            m_members << editor;
        }
    }
}

void DXMetaStructViewController::showValue()
{
    const QVariant& value = shown().value;
    // An empty list yields an invalid value and so an empty map, which leaves the members without
    // values.
    const QVariantMap members = (values::isList(value) ? value.toList().value(0) : value).toMap();
    // The map belongs to the struct itself, so members are looked up by name and not by full key
    // path.
    for (DXMetaFieldViewController* editor : m_members)
        editor->reloadMeta({members.value(editor->metaProperty().name), shown().hasItems, shown().isMultiItems});
}

QVariantMap DXMetaStructViewController::changes() const
{
    QVariantMap changed;
    for (const DXMetaFieldViewController* editor : m_members)
        changed.insert(editor->modifiedValues());
    return changed;
}

/*
 * Asks for the names of groups and the details of custom fields. Both sheets build a form and
 * leave the buttons and the check for blanks to finishSheet(); accept() then tests the entry and
 * closes the sheet only if it finds no problem. After that the caller reads the entry through
 * metaViewTitle() or metaProperty().
 */
#include "app/metadata/layout/NamingPanels.h"

#include "app/Utils/TextUtilities.h"
#include "app/metadata/model/DXMetaViewManager.h"
#include "controls/Form.h"
#include "metadata-kit/DXMetaNameSpace.h"
#include "platform/Texts.h"

namespace {

constexpr int kContentWidth = 380;

/// Adds the buttons. OK is enabled while none of the fields is blank.
void finishSheet(Sheet& sheet, Form* form, const QList<QLineEdit*>& required)
{
    sheet.body()->addLayout(form);
    sheet.setContentWidth(kContentWidth);
    sheet.addCancelButton();
    // Runs long after this function has returned, so it holds copies of the button and the field
    // list. The sheet is the context of the connections, which end with it. Each edit also clears
    // the last problem shown.
    const auto check = [&sheet, ok = sheet.addDefaultButton(), required] {
        sheet.showProblem({});
        ok->setEnabled(std::ranges::none_of(required, isBlank, &QLineEdit::text));
    };
    for (QLineEdit* field : required)
        QObject::connect(field, &QLineEdit::textChanged, &sheet, check);
    // Preset text was filled in before the connections, so the first state is set here: OK starts
    // disabled for a blank name and enabled for a filled one.
    check();
}

} // namespace

DXMetaViewPanel::DXMetaViewPanel(const QString& title)
    : Sheet(LocalizedString(title.isEmpty() ? "meta.layout.group.new" : "meta.layout.group.rename"))
{
    auto* form = new Form;
    m_titleField = form->addField(LocalizedString("meta.layout.group.name"), title);
    finishSheet(*this, form, {m_titleField});
}

QString DXMetaViewPanel::metaViewTitle() const
{
    return m_titleField->text();
}

void DXMetaViewPanel::accept()
{
    if (DXMetaViewManager::sharedManager().metaGroupWithName(metaViewTitle()))
        return showProblem(LocalizedString("meta.view.already.exist", metaViewTitle()));
    Sheet::accept();
}

DXMetaFieldPanel::DXMetaFieldPanel(std::optional<DXMetaProperty> existing)
    : Sheet(LocalizedString(existing ? "meta.layout.field.rename" : "meta.layout.field.new")),
      m_existing(std::move(existing))
{
    const DXMetaProperty preset = m_existing.value_or(DXMetaProperty());
    QStringList types;
    for (const DXMetaType type : {DXMetaType::String, DXMetaType::Integer, DXMetaType::Boolean})
        types << DXMetaProperty::stringFromType(type);

    auto* form = new Form;
    m_titleField = form->addField(LocalizedString("meta.layout.field.title"), preset.localizedName);
    m_keyField = form->addField(LocalizedString("meta.layout.column.key"), preset.name);
    form->addHint(LocalizedString("meta.layout.field.key.hint"));
    m_typePopUp = form->addChoice(LocalizedString("meta.layout.column.type"), types);
    m_typePopUp->setCurrentText(preset.typeString());
    // Groups and stored search fields refer to a field by its key path, so the key of an existing
    // field can't be edited.
    m_keyField->setReadOnly(m_existing.has_value());
    m_typePopUp->setEnabled(!m_existing);
    finishSheet(*this, form, {m_titleField, m_keyField});
}

DXMetaProperty DXMetaFieldPanel::metaProperty() const
{
    // A new key is lowercased, so "MyKey" is tested and stored as "mykey". An existing field keeps
    // everything but its title.
    DXMetaProperty property = m_existing.value_or(DXMetaProperty::metaPropertyWithName(
        m_keyField->text().toLower(), m_typePopUp->currentText(), kCustomNameSpaceTag));
    property.localizedName = m_titleField->text();
    return property;
}

void DXMetaFieldPanel::accept()
{
    const DXMetaProperty property = metaProperty();
    if (!m_existing && !isValidMetaKey(property.name))
        return showProblem(LocalizedString("meta.field.key.notvalid"));
    // Only for new fields, since an existing one would find itself and be refused.
    if (!m_existing && DXMetaViewManager::customNameSpace()->metaPropertyWithKeyPath(property.keyPath))
        return showProblem(LocalizedString("meta.view.already.exist", property.name));
    Sheet::accept();
}

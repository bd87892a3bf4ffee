/*
 * Gathers a `RenameRule` from a form and previews its effect. `rule` is the one place where the
 * widgets are read: the example, the rename button and the visible rows all follow from what it
 * returns. A change to a field or choice runs `updateExampleString`, and a change of mode also
 * runs `showRowsOfMode`. The handlers read nearly the whole form, so the constructor creates every
 * widget before it connects a signal.
 */
#include "app/browser/sheets/DXRenamePanel.h"

#include "controls/DXSlateLabel.h"
#include "controls/Figures.h"
#include "controls/Form.h"
#include "platform/Clock.h"
#include "platform/Texts.h"

// `value(0)` gives an empty string for an empty batch, where indexing would be out of range.
DXRenamePanel::DXRenamePanel(const QStringList& names)
    : Sheet(names.size() == 1 ? LocalizedString("item.rename.title.one")
                              : LocalizedString("item.rename.title", decimalString(names.size()))),
      m_firstExampleString(names.value(0)), m_form(new Form)
{
    // `rule` casts the chosen index to `RenameRule::Mode`, so these titles must stay in the order
    // of that enum: index 1 is `AddText`. The same holds for the name formats and the places
    // below.
    m_mode = m_form->addChoice(LocalizedString("item.rename.mode"),
                               {LocalizedString("item.rename.replace.text"), LocalizedString("item.rename.add.text"),
                                LocalizedString("item.rename.format")});
    m_find = m_form->addField(LocalizedString("item.rename.find"));
    m_replaceWith = m_form->addField(LocalizedString("item.rename.replace.with"));
    m_addText = m_form->addField(LocalizedString("item.rename.text"));
    m_nameFormat = m_form->addChoice(LocalizedString("item.rename.name.format"),
                                     {LocalizedString("item.rename.name.format.index"),
                                      LocalizedString("item.rename.name.format.count"),
                                      LocalizedString("item.rename.name.format.date")});
    m_customText =
        m_form->addField(LocalizedString("item.rename.custom"), {}, LocalizedString("item.rename.custom.hint"));
    m_startNumber = m_form->addIntegerField(LocalizedString("item.rename.start"), 1);
    m_where = m_form->addChoice(LocalizedString("item.rename.where"), {LocalizedString("item.rename.after.name"),
                                                                       LocalizedString("item.rename.before.name")});
    m_example = m_form->addValue(LocalizedString("item.rename.example"));
    body()->addLayout(m_form);
    addCancelButton();
    m_renameButton = addDefaultButton(LocalizedString("item.rename.button"));

    for (QLineEdit* field : {m_find, m_replaceWith, m_addText, m_customText, m_startNumber})
        connect(field, &QLineEdit::textChanged, this, &DXRenamePanel::updateExampleString);
    for (QComboBox* choice : {m_mode, m_nameFormat, m_where})
        connect(choice, &QComboBox::currentIndexChanged, this, &DXRenamePanel::updateExampleString);
    connect(m_mode, &QComboBox::currentIndexChanged, this, &DXRenamePanel::showRowsOfMode);
    // No signal has fired yet, so the first state of the rows and of the example has to be set by
    // hand.
    showRowsOfMode();
    updateExampleString();
    m_find->setFocus();
}

// Fields of hidden rows are read too; `RenameRule` picks those that its mode needs. The date is
// the moment of the call, so two calls can give different names in the date format. A start number
// that is empty or doesn't parse becomes 0.
RenameRule DXRenamePanel::rule() const
{
    return {.mode = static_cast<RenameRule::Mode>(m_mode->currentIndex()),
            .findText = m_find->text(),
            .replaceWith = m_replaceWith->text(),
            .addText = m_addText->text(),
            .where = static_cast<RenameRule::Where>(m_where->currentIndex()),
            .nameFormat = static_cast<RenameRule::NameFormat>(m_nameFormat->currentIndex()),
            .customText = m_customText->text(),
            .startNumber = m_startNumber->text().toLongLong(),
            .date = Clock::now()};
}

void DXRenamePanel::updateExampleString()
{
    const RenameRule chosen = rule();
    // The position is left at 0, so the example carries the start number itself: "Clip" in the
    // index format with 7 after the name shows "Clip 7".
    m_example->setText(chosen.newName(m_firstExampleString));
    // A date takes no number, so the field is disabled here, though its row stays visible in the
    // format mode.
    m_startNumber->setEnabled(chosen.nameFormat != RenameRule::NameFormat::Date);
    m_renameButton->setEnabled(chosen.changesNames());
}

void DXRenamePanel::showRowsOfMode()
{
    using enum RenameRule::Mode;
    const RenameRule::Mode mode = rule().mode;
    const auto showRows = [this](std::initializer_list<QWidget*> rows, bool shown) {
        for (QWidget* row : rows)
            m_form->setRowVisible(row, shown);
    };
    showRows({m_find, m_replaceWith}, mode == ReplaceText);
    showRows({m_addText}, mode == AddText);
    showRows({m_nameFormat, m_customText, m_startNumber}, mode == Format);
    // Replaced text stays where it was found, so only added text, a number or a date needs a
    // place.
    showRows({m_where}, mode != ReplaceText);
}

/*
 * Shows a sheet with a name field and a predicate editor, filled from an existing box or left
 * blank for a new one. Accepting reads both, saves through the shared manager, and closes the
 * sheet and posts a notification only if the save succeeds.
 */
#include "app/Sidebar/DXSmartMediaBoxPanel.h"

#include "app/Sidebar/model/DXSmartMediaBoxManager.h"
#include "app/Utils/DXAlertBox.h"
#include "app/Utils/TextUtilities.h"
#include "app/browser/predicates/DXPredicateEditor.h"
#include "controls/Form.h"
#include "platform/Texts.h"

namespace {

constexpr QSize kInitialSize(720, 380);

} // namespace

DXSmartMediaBoxPanel::DXSmartMediaBoxPanel(SmartMediaBoxPtr smartMediaBox)
    : Sheet(LocalizedString(smartMediaBox ? "smartmediabox.title.edit" : "smartmediabox.title.create")),
      m_box(std::move(smartMediaBox)), m_predicateEditor(new DXPredicateEditor)
{
    setSubtitle(LocalizedString("smartmediabox.subtitle"));
    auto* form = new Form;
    m_titleField = form->addField(LocalizedString("smartmediabox.name"), m_box ? m_box->name : QString());
    body()->addLayout(form);

    // A new box has no criteria to load, so the editor stays as it was constructed.
    if (m_box)
        m_predicateEditor->loadCriteria(m_box->criteriaDictionary);
    auto* conditions = new QScrollArea;
    conditions->setFrameShape(QFrame::NoFrame);
    conditions->setWidgetResizable(true);
    conditions->setWidget(m_predicateEditor);
    body()->addWidget(conditions, 1);

    addCancelButton();
    QPushButton* okButton = addDefaultButton(LocalizedString("button.ok"));
    const auto checkOKButtonEnabled = [this, okButton] { okButton->setEnabled(!isBlank(m_titleField->text())); };
    connect(m_titleField, &QLineEdit::textChanged, this, checkOKButtonEnabled);
    // The text was set before the connection, so the first check is made by hand: a new box opens
    // with OK disabled.
    checkOKButtonEnabled();

    setResizable(kInitialSize);
    m_titleField->setFocus();
}

void DXSmartMediaBoxPanel::accept()
{
    DXSmartMediaBoxManager& manager = DXSmartMediaBoxManager::sharedManager();
    const QString name = m_titleField->text();
    const QVariantMap criteria = m_predicateEditor->criteriaDictionary();
    const SmartMediaBoxPtr box = m_box ? m_box : DXSmartMediaBox::smartMediaBoxWithName(name, criteria);

    // On failure the early return leaves the sheet open with the user's entries, so they can try
    // again.
    const Result<> saved = m_box ? manager.modifySmartMediaBox(box, name, criteria) : manager.addSmartMediaBox(box);
    if (!saved)
        return DXAlertBox::showError(LocalizedString("smartmediabox.cant.save"), saved.error());
    Sheet::accept();
    (m_box ? NOTI_SMARTMEDIABOX_UPDATED : NOTI_SMARTMEDIABOX_ADDED).postLater(box);
}

/*
 * Runs one sheet for two jobs, chosen by whether a user was passed in: creating an account or
 * changing an existing one. Edits to the fields rerun the validation, which sets the problem text
 * and the state of the OK button. Accepting marks the sheet busy and hands the change to the user
 * manager. Success ends the sheet, while a failure makes it usable again and shows the error.
 */
#include "app/Window/Users/DXUserInfoWindow.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/TextUtilities.h"
#include "app/Window/Connect/CredentialFields.h"
#include "catalog-client/core/DXUser.h"
#include "catalog-client/core/DXUserManager.h"
#include "controls/Form.h"
#include "platform/Texts.h"

using namespace client;

namespace {

/// Stands in the field for the present password, which nobody knows.
const QString kUnchangedPassword = QStringLiteral("NO PASSWORD !!!");

// Gives one problem at a time, the user ID first: with a bad ID and a short password only the ID
// is mentioned. Empty fields give no text, so a new sheet does not open with a complaint.
QString validationMessage(const CredentialFields& fields)
{
    if (!fields.hasValidUserID())
        return fields.userID().isEmpty() ? QString() : LocalizedString("preferences.user.valid.invalid");
    const bool isTooShort = !fields.password().isEmpty() && !fields.hasValidPassword();
    return isTooShort ? LocalizedString("preferences.user.password.too.short") : QString();
}

} // namespace

// The base class is initialised before m_user, so the title is chosen while the parameter still
// holds its pointer; the move comes after.
DXUserInfoWindow::DXUserInfoWindow(UserPtr user)
    : Sheet(LocalizedString(user ? "preferences.user.modify" : "preferences.user.create")), m_user(std::move(user))
{
    auto* form = new Form;
    body()->addLayout(form);
    m_name = form->addField(LocalizedString("preferences.user.name"));
    m_credentials = new CredentialFields(*form);
    form->addValue(LocalizedString("preferences.user.type"), LocalizedString("preferences.usertype.user"));
    addCancelButton();
    m_okButton = addDefaultButton(windowTitle());

    if (m_user) {
        m_name->setText(m_user->name());
        m_credentials->userIDField().setText(m_user->id());
        // The update call below passes a name and a password but no new ID, so the ID of an
        // existing account is shown and cannot be edited.
        m_credentials->userIDField().setEnabled(false);
        QLineEdit& password = m_credentials->passwordField();
        password.setText(kUnchangedPassword);
        // Typing into the stand-in would make it part of the new password.
        connect(
            qApp, &QApplication::focusChanged, &password,
            [&password] {
                // Runs queued, after the event that moved the focus, so a mouse click that places
                // the cursor does not undo the selection. The password field is the connection's
                // context, which keeps the captured reference valid.
                if (password.hasFocus() && password.text() == kUnchangedPassword)
                    password.selectAll();
            },
            Qt::QueuedConnection);
    }
    connect(m_name, &QLineEdit::textChanged, this, &DXUserInfoWindow::checkEnableOKButton);
    connect(m_credentials, &CredentialFields::changed, this, &DXUserInfoWindow::checkEnableOKButton);
    // The texts above were set before the signals were connected, so the first check has to be
    // made by hand.
    checkEnableOKButton();
    m_name->setFocus();
}

void DXUserInfoWindow::checkEnableOKButton()
{
    showProblem(validationMessage(*m_credentials));
    m_okButton->setEnabled(m_credentials->areValid() && !isBlank(m_name->text()));
}

void DXUserInfoWindow::accept()
{
    setBusy(true);
    const QString password = m_credentials->password();
    if (m_user) {
        // An untouched password field is passed as nullopt, which keeps the text of
        // kUnchangedPassword from being sent as a new password.
        return DXUserManager::sharedManager().updateNewName(
            m_user, m_name->text(), password == kUnchangedPassword ? std::nullopt : std::optional(password), this,
            [this](const Result<>& saved) { saved ? Sheet::accept() : failed(saved.error().description); });
    }
    DXUserManager::sharedManager().createUser({m_credentials->userID(), m_name->text(), password}, this,
                                              [this](const Result<UserPtr>& user) {
                                                  if (!user)
                                                      return failed(user.error().description);
                                                  // Stored before the sheet ends, because the pane
                                                  // reads user() as soon as it sees Accepted and
                                                  // selects that account.
                                                  m_user = *user;
                                                  Sheet::accept();
                                              });
}

void DXUserInfoWindow::reject()
{
    // A pending request still has to end this sheet or report its failure, so cancelling is
    // refused until the answer is in.
    if (!isBusy())
        Sheet::reject();
}

void DXUserInfoWindow::failed(const QString& message)
{
    // Lifts the busy state first, so that the user can correct the fields, send them again or
    // cancel.
    setBusy(false);
    m_credentials->userIDField().setFocus();
    DXAlertBox::showOKAlertBoxWithMessage(message);
}

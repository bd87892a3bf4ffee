#include "app/Window/Connect/CredentialFields.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/TextUtilities.h"
#include "controls/Form.h"
#include "controls/Look.h"
#include "platform/Texts.h"

namespace {

QAction* addCheckMark(QLineEdit* field)
{
    QAction* mark =
        field->addAction(look::icon("check-circle-fill", look::colors().success), QLineEdit::TrailingPosition);
    mark->setVisible(false);
    return mark;
}

} // namespace

CredentialFields::CredentialFields(Form& form, Rules rules)
    : QObject(&form), m_rules(rules), m_userID(form.addField(LocalizedString("credentials.user.id"), {},
                                                             LocalizedString("credentials.user.id.placeholder"))),
      m_password(form.addSecureField(LocalizedString("credentials.password"))), m_userIDMark(addCheckMark(m_userID)),
      m_passwordMark(addCheckMark(m_password))
{
    if (m_rules == Rules::NewAccount)
        m_password->setPlaceholderText(
            LocalizedString("credentials.password.placeholder", kShortestPassword, kLongestPassword));
    else
        m_userID->setPlaceholderText({});
    connect(m_userID, &QLineEdit::textChanged, this, &CredentialFields::check);
    connect(m_password, &QLineEdit::textChanged, this, &CredentialFields::check);
}

QString CredentialFields::userID() const
{
    return m_userID->text();
}

QString CredentialFields::password() const
{
    return m_password->text();
}

bool CredentialFields::hasValidUserID() const
{
    return m_rules == Rules::Login ? !isBlank(userID()) : isEmailAddress(userID());
}

bool CredentialFields::hasValidPassword() const
{
    return m_rules == Rules::Login ? !password().isEmpty() : password().trimmed().size() >= kShortestPassword;
}

void CredentialFields::check()
{
    // Logging in takes the same cut as making the account did: what was typed past it was never part of the password.
    if (password().size() > kLongestPassword) {
        m_password->setText(password().left(kLongestPassword));
        m_password->setFocus();
        DXAlertBox::showOKAlertBoxWithMessage(LocalizedString("preferences.user.password.too.long"));
    }
    m_userIDMark->setVisible(hasValidUserID());
    m_passwordMark->setVisible(hasValidPassword());
    emit changed();
}

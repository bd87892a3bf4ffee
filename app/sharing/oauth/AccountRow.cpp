/*
 * Shows the account that the OAuthClient reports and switches one button between signing in and
 * signing out. A change of the service's accountID or email leads to refresh, which asks the
 * client again and redraws the row from the answer. Clicks only go out as signals; the row itself
 * signs nobody in or out.
 */
#include "app/sharing/oauth/AccountRow.h"

#include "app/sharing/oauth/OAuthClient.h"
#include "controls/DXSlateLabel.h"
#include "platform/Texts.h"

namespace sharing {

AccountRow::AccountRow(OAuthClient& client, const QString& signInTitle)
    : m_client(client), m_signInTitle(signInTitle), m_userName(new DXSlateLabel), m_button(new QPushButton(signInTitle))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->addWidget(m_userName, 1);
    row->addWidget(m_button);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_button->setAutoDefault(false);
    // It stays off until the first answer, because m_isSignedIn decides which signal a click emits
    // and is not known before.
    m_button->setEnabled(false);
    connect(m_button, &QPushButton::clicked, this, [this] { emit m_isSignedIn ? signOutClicked() : signInClicked(); });
    for (const Preference<QString>* setting : {&client.service().accountID, &client.service().email})
        setting->changed.observe(this, [this] { refresh(); });
    refresh();
}

void AccountRow::refresh()
{
    m_client.signedAccount(this, [this](const std::optional<OAuthAccount>& account) {
        m_isSignedIn = account.has_value();
        // An account can be signed in without a known e-mail address, and then gets a general
        // text.
        if (account && !account->userName.isEmpty())
            m_userName->setText(account->userName);
        else
            m_userName->setText(LocalizedString(account ? "share.signin.somebody" : "share.signin.nobody"));
        m_userName->setTextColor(account ? look::colors().text : look::colors().secondaryText);
        m_button->setText(account ? LocalizedString("share.signout") : m_signInTitle);
        m_button->setEnabled(true);
        emit accountChanged();
    });
}

} // namespace sharing

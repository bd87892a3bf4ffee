/*
 * Leads the user through a sign-in: the page opens in the browser, the listener hands over the
 * code, and two background steps trade it for tokens and store the account. Each step continues in
 * a method of the sheet, and a failure up to the token exchange ends in `fail`, which keeps the
 * sheet open. Another try starts again at `openPage`.
 */
#include "app/sharing/oauth/SignInSheet.h"

#include "app/Utils/DXAlertBox.h"
#include "platform/Texts.h"
#include "platform/desktop/Desktop.h"

#include <QPointer>

namespace sharing {

void SignInSheet::signInSheetModalForWindow(OAuthClient& client, QWidget* window, Completion<OAuthAccount> handler)
{
    (new SignInSheet(client, std::move(handler)))->begin(window);
}

SignInSheet::SignInSheet(OAuthClient& client, Completion<OAuthAccount> handler)
    : Sheet(LocalizedString("share.signin.title", client.service().name)), m_client(client),
      m_handler(std::move(handler)), m_listener(std::bind_front(&SignInSheet::codeArrived, this)),
      m_cancelButton(addCancelButton()), m_openButton(addDefaultButton(LocalizedString("share.signin.again")))
{
    setSubtitle(LocalizedString("share.signin.waiting"));
    // The answer on the client ID and secret arrives later, so until then the default button must
    // not open a page.
    m_openButton->setEnabled(false);
    // A sign-out from elsewhere while the sheet is open is reported like a failed try.
    client.signedOut.observe(this, [this] { fail({kOAuthErrorDomain, OAuthAccountRemoved, "Account removed"}); });
    client.isConfigured(this, [this](bool isConfigured) {
        m_openButton->setEnabled(isConfigured);
        m_openButton->setVisible(isConfigured);
        if (isConfigured)
            return openPage();
        setSubtitle(LocalizedString("share.signin.unconfigured", m_client.service().name));
        m_cancelButton->setText(LocalizedString("button.close"));
    });
}

void SignInSheet::accept()
{
    openPage();
}

void SignInSheet::openPage()
{
    showProblem({});
    if (const Result<> listening = m_listener.listen(m_client.service().endpoints().redirect); !listening)
        return fail(listening.error());
    // Each opening draws a new state, so a redirect from a page left over from an earlier try is
    // refused. The listener keeps its port between tries, as `listen` does nothing the second
    // time.
    desktop::openURL(m_client.authorizationURL(m_listener.redirectURL(), m_listener.newState()),
                     [sheet = QPointer(this)](const Result<>& opened) {
                         if (!opened && sheet)
                             sheet->fail(opened.error());
                     });
}

void SignInSheet::codeArrived(const Result<QString>& code)
{
    if (!code)
        return fail(code.error());
    showProblem({});
    setBusy(true);
    // The code and the address are copied for the background thread, but the client is held by
    // reference and must outlive the call. OAuth 2 wants the same redirect address here as in the
    // authorization request.
    dispatch::run(
        this,
        [&client = m_client, code = *code, redirect = m_listener.redirectURL()] {
            return client.requestTokens(code, redirect);
        },
        std::bind_front(&SignInSheet::tokensArrived, this));
}

void SignInSheet::tokensArrived(const Result<OAuthAccount>& account)
{
    if (!account)
        return fail(account.error());
    dispatch::run(
        this, [&client = m_client, account = *account] { return client.completeSignIn(account); },
        [this](const Result<OAuthAccount>& completed) {
            // The tokens were already granted, so the sheet closes even if completing fails. The
            // failure then appears in an alert of its own, and the handler still gets the error.
            done(Accepted);
            if (!completed)
                DXAlertBox::showError(LocalizedString("share.signin.incomplete", m_client.service().name),
                                      completed.error());
            if (m_handler)
                m_handler(completed);
        });
}

// Ends the busy state that `codeArrived` began, so that the user can try again. The handler runs
// for each failure, and so possibly several times for one sheet.
void SignInSheet::fail(const Error& error)
{
    setBusy(false);
    showProblem(LocalizedString("share.signin.failed", error));
    if (m_handler)
        m_handler(error);
}

} // namespace sharing

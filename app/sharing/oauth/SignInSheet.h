#pragma once

#include "app/sharing/oauth/OAuthClient.h"
#include "app/sharing/oauth/RedirectListener.h"
#include "controls/Sheet.h"

namespace sharing {

/// Opens a service's sign-in page in the user's browser, and waits until that comes back.
class SignInSheet : public Sheet {
public:
    /// `handler` gets the account, or each failure, which the user has been shown. After a failure the sheet stays, for
    /// another try. Cancelling calls nothing.
    static void signInSheetModalForWindow(OAuthClient& client, QWidget* window, Completion<OAuthAccount> handler = {});

    void accept() override;

private:
    SignInSheet(OAuthClient& client, Completion<OAuthAccount> handler);

    void openPage();
    void codeArrived(const Result<QString>& code);
    void tokensArrived(const Result<OAuthAccount>& account);
    void fail(const Error& error);

    OAuthClient& m_client;
    const Completion<OAuthAccount> m_handler;
    RedirectListener m_listener;
    QPushButton* m_cancelButton;
    QPushButton* m_openButton;
};

} // namespace sharing

#pragma once

#include <QWidget>

class DXSlateLabel;
class QPushButton;

namespace sharing {

class OAuthClient;

/// Says who is signed in to a service, beside the button that signs in or out. It follows the account by itself.
class AccountRow : public QWidget {
    Q_OBJECT
public:
    AccountRow(OAuthClient& client, const QString& signInTitle);

    bool isSignedIn() const { return m_isSignedIn; }

signals:
    void signInClicked();
    void signOutClicked();
    void accountChanged();

private:
    void refresh();

    OAuthClient& m_client;
    const QString m_signInTitle;
    DXSlateLabel* m_userName;
    QPushButton* m_button;
    bool m_isSignedIn = false;
};

} // namespace sharing

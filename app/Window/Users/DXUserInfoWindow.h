#pragma once

#include "catalog-client/core/Models.h"
#include "controls/Sheet.h"

class CredentialFields;
class QLineEdit;

/// Creates an account of this computer's catalog server, or changes the name and password of one.
class DXUserInfoWindow : public Sheet {
    Q_OBJECT

public:
    /// Without a user, it creates one.
    explicit DXUserInfoWindow(client::UserPtr user = {});

    /// The user that was made or changed, once the sheet has ended with `Accepted`.
    const client::UserPtr& user() const { return m_user; }

    void accept() override;
    void reject() override;

private:
    void checkEnableOKButton();
    void failed(const QString& message);

    client::UserPtr m_user;
    QLineEdit* m_name;
    CredentialFields* m_credentials;
    QPushButton* m_okButton;
};

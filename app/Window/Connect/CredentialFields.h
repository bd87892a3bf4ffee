#pragma once

#include <QObject>

class Form;
class QAction;
class QLineEdit;

/// The user ID and password rows of a form. Each shows a check mark once it is acceptable, and a password is kept from
/// growing too long.
class CredentialFields : public QObject {
    Q_OBJECT

public:
    static constexpr int kShortestPassword = 8; ///< Without its outer blanks.
    static constexpr int kLongestPassword = 20;

    /// A new account follows the rules of this program's own accounts; a login takes any account that a server may
    /// hold, whoever made it.
    enum class Rules { NewAccount, Login };

    explicit CredentialFields(Form& form, Rules rules = Rules::NewAccount);

    QLineEdit& userIDField() const { return *m_userID; }
    QLineEdit& passwordField() const { return *m_password; }
    QString userID() const;
    QString password() const;

    bool hasValidUserID() const; ///< An e-mail address for a new account; any for a login.
    bool hasValidPassword() const;
    bool areValid() const { return hasValidUserID() && hasValidPassword(); }

signals:
    void changed();

private:
    void check();

    const Rules m_rules;
    QLineEdit* m_userID;
    QLineEdit* m_password;
    QAction* m_userIDMark;
    QAction* m_passwordMark;
};

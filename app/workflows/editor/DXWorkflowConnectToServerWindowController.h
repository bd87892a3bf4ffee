#pragma once

#include "controls/Sheet.h"
#include "platform/transfer/TransferClient.h"
#include "workflow/TransferServer.h"

class QComboBox;
class QLineEdit;

namespace transfer {
struct HostKey;
}

/// Describes a transfer server, proves the description by connecting, and has the user pick a folder there.
/// It ends with OK only then, and with the password in the credential store.
class DXWorkflowConnectToServerWindowController : public Sheet {
    Q_OBJECT
public:
    explicit DXWorkflowConnectToServerWindowController(const TransferServer& server);
    ~DXWorkflowConnectToServerWindowController() override { m_attempt.cancel(); }

    /// Without the password. To be read after OK.
    const TransferServer& chosenServer() const { return m_chosen; }

    void accept() override; ///< Connects.
    void reject() override; ///< While connecting, only gives that up.

private:
    void setServer(const TransferServer& server);
    transfer::Account account() const;
    QString startPath() const;
    void checkFields();
    void connectionFailed(const Error& error);
    void askAboutHostKey(const transfer::HostKey& key);
    void browse(const QStringList& folders);
    void finishWithFolder(const QString& path);

    QLineEdit* m_name = nullptr;
    QLineEdit* m_host = nullptr;
    QComboBox* m_protocol = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_userName = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_startPath = nullptr;
    QPushButton* m_connectButton = nullptr;
    CancelToken m_attempt;
    TransferServer m_chosen;
};

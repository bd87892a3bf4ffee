/*
 * Collects the address and login of a transfer server and ends with OK only after that login has
 * listed a folder, the user has picked one and the password has been stored. accept() starts the
 * listing, whose answer leads to browse() or connectionFailed(); a host key the user agrees to
 * trust leads back to accept(). finishWithFolder() stores the password and closes the sheet.
 * m_attempt ties these steps together: accept() renews it, reject() cancels it, and the answers to
 * listing and storing check their copy before they touch the sheet.
 */
#include "app/workflows/editor/DXWorkflowConnectToServerWindowController.h"

#include "app/Utils/DXAlertBox.h"
#include "app/workflows/editor/RemoteFolderBrowser.h"
#include "controls/Form.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/transfer/KnownHosts.h"

namespace {

struct Protocol {
    const char* scheme;
    const char* title;
    int defaultPort;
};

// The combo box is filled in this order and its index looks up the entry here, so index 1 is sftp
// with port 22.
constexpr std::array<Protocol, 3> kProtocols{{{"ftp", "FTP", 21}, {"sftp", "SFTP", 22}, {"http", "WebDAV (HTTP)", 80}}};
constexpr int kHighestPort = 65535;

} // namespace

DXWorkflowConnectToServerWindowController::DXWorkflowConnectToServerWindowController(const TransferServer& server)
    : Sheet(LocalizedString("ConnectionWindow.Title"))
{
    auto* form = new Form;
    m_name = form->addField(LocalizedString("ConnectionWindow.Name"), {}, LocalizedString("FileTransfer.Name.Example"));
    m_host =
        form->addField(LocalizedString("ConnectionWindow.Server"), {}, LocalizedString("FileTransfer.Server.Example"));
    m_protocol = form->addChoice(LocalizedString("ConnectionWindow.Protocol"), {});
    for (const Protocol& protocol : kProtocols)
        m_protocol->addItem(protocol.title, protocol.scheme);
    m_port = form->addIntegerField(LocalizedString("ConnectionWindow.Port"), 0);
    m_userName = form->addField(LocalizedString("ConnectionWindow.UserName"));
    m_password = form->addSecureField(LocalizedString("ConnectionWindow.Password"));
    m_startPath = form->addField(LocalizedString("ConnectionWindow.StartPath"), {},
                                 LocalizedString("FileTransfer.StartPath.Example"));
    body()->addLayout(form);
    addCancelButton(LocalizedString("FileTransfer.Cancel"));
    m_connectButton = addDefaultButton(LocalizedString("FileTransfer.Connect"));
    // The fields are filled before the signals are connected, so checkFields() runs once here and
    // not for each field set.
    setServer(server);
    checkFields();

    connect(m_protocol, &QComboBox::currentIndexChanged, this, [this] { checkFields(); });
    for (const QLineEdit* field : {m_host, m_port, m_userName, m_password})
        connect(field, &QLineEdit::textChanged, this, [this] { checkFields(); });
}

void DXWorkflowConnectToServerWindowController::setServer(const TransferServer& server)
{
    m_name->setText(server.name);
    m_host->setText(server.server);
    // findData() gives -1 for a scheme that is not in kProtocols; max turns that into 0, the ftp
    // entry.
    m_protocol->setCurrentIndex(std::max(0, m_protocol->findData(server.protocol)));
    // A negative port leaves the field blank, so that the protocol's default applies.
    m_port->setText(server.port < 0 ? QString() : QString::number(server.port));
    m_userName->setText(server.userName);
    if (server.server.isEmpty())
        return;

    dispatch::run(
        this, [server] { return server.password().valueOr({}); },
        [this](const QString& password) {
            // The stored password arrives later, so one typed in the meantime is kept.
            if (m_password->text().isEmpty())
                m_password->setText(password);
        });
}

// A blank port becomes the protocol's default, 22 for sftp, while text that is no number becomes
// 0, which checkFields() refuses.
transfer::Account DXWorkflowConnectToServerWindowController::account() const
{
    const Protocol& protocol = kProtocols[m_protocol->currentIndex()];
    return {protocol.scheme, m_host->text().trimmed(),
            m_port->text().isEmpty() ? protocol.defaultPort : m_port->text().toInt(), m_userName->text(),
            m_password->text()};
}

QString DXWorkflowConnectToServerWindowController::startPath() const
{
    // Only an empty field with sftp is replaced by ~; cleanPath() then resolves . and .. parts.
    const QString typed = m_startPath->text();
    return QDir::cleanPath(paths::join("/", typed.isEmpty() && account().protocol == "sftp" ? "~" : typed));
}

void DXWorkflowConnectToServerWindowController::checkFields()
{
    const transfer::Account entered = account();
    m_port->setPlaceholderText(QString::number(kProtocols[m_protocol->currentIndex()].defaultPort));
    m_connectButton->setEnabled(!entered.host.isEmpty() && entered.port > 0 && entered.port <= kHighestPort &&
                                !entered.userName.isEmpty() && !entered.password.isEmpty());
}

void DXWorkflowConnectToServerWindowController::accept()
{
    setBusy(true);
    // A fresh token is needed, as one cancelled by reject() would make the next answer be dropped
    // too.
    m_attempt = {};
    // The account and the path are read from the fields here, in the capture, so the work itself
    // touches no widget.
    dispatch::run(
        this,
        [client = transfer::TransferClient(account(), m_attempt), path = startPath()] {
            return client.listFolders(path);
        },
        [this, attempt = m_attempt](const Result<QStringList>& folders) {
            // reject() has already ended the busy state, and a newer attempt may have begun one of
            // its own.
            if (attempt.isCancelled())
                return;
            setBusy(false);
            folders ? browse(*folders) : connectionFailed(folders.error());
        });
}

void DXWorkflowConnectToServerWindowController::reject()
{
    if (!isBusy())
        return Sheet::reject();
    // This also covers the storing of the password in finishWithFolder(), whose answer then no
    // longer closes the sheet.
    m_attempt.cancel();
    setBusy(false);
}

void DXWorkflowConnectToServerWindowController::connectionFailed(const Error& error)
{
    const auto key = transfer::HostKey::fromError(error);
    if (key && error.is(transfer::kErrorDomain, transfer::UnknownHostKey))
        askAboutHostKey(*key);
    else
        DXAlertBox::showError(LocalizedString("FileTransfer.Failed", account().host), error);
}

void DXWorkflowConnectToServerWindowController::askAboutHostKey(const transfer::HostKey& key)
{
    const auto trust = [this, key] {
        if (const Result<> added = transfer::knownHosts::add(key); !added)
            return DXAlertBox::showError(LocalizedString("FileTransfer.Failed", key.host), added.error());
        accept();
    };
    DXAlertBox::confirm(LocalizedString("FileTransfer.HostKey", key.host, key.fingerprint()), this, trust,
                        AlertButton::Cancel, LocalizedString("FileTransfer.HostKey.Trust"));
}

void DXWorkflowConnectToServerWindowController::browse(const QStringList& folders)
{
    auto* browser = new RemoteFolderBrowser(account(), startPath(), folders);
    browser->begin(this, [this, browser](int code) {
        if (code == Accepted)
            finishWithFolder(browser->path());
    });
}

void DXWorkflowConnectToServerWindowController::finishWithFolder(const QString& path)
{
    const transfer::Account entered = account();
    // The port is the one used, so a blank field is saved as the default, and startPath is the
    // folder picked, not the text typed.
    m_chosen = {.name = m_name->text(),
                .server = entered.host,
                .protocol = entered.protocol,
                .url = transfer::TransferClient(entered).displayURL(path),
                .userName = entered.userName,
                .port = entered.port,
                .startPath = path};
    setBusy(true);
    dispatch::run(
        this, [server = m_chosen, password = entered.password] { return server.storePassword(password); },
        [this, attempt = m_attempt](const Result<>& stored) {
            if (attempt.isCancelled())
                return;
            setBusy(false);
            if (!stored)
                return DXAlertBox::showError(LocalizedString("FileTransfer.CantStorePassword"), stored.error());
            // The base version closes the sheet; this class's own accept() would connect again.
            Sheet::accept();
        });
}

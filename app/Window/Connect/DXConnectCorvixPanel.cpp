#include "app/Window/Connect/DXConnectCorvixPanel.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/TextUtilities.h"
#include "app/Window/Connect/CredentialFields.h"
#include "app/Window/Connect/RecentServers.h"
#include "app/Window/Connect/ServerAddress.h"
#include "catalog-client/core/DXLibrary.h"
#include "controls/DXSlateLabel.h"
#include "controls/DXSlateRokButton.h"
#include "controls/Form.h"
#include "platform/Log.h"
#include "platform/Texts.h"
#include "service-links/peer-link/DXBonjourClient.h"
#include "service-links/request/ErrorCodes.h"
#include "service-links/request/Requests.h"

#include <ranges>

using namespace client;

namespace {

QString messageForConnectError(const Error& error, const QString& address)
{
    if (isTooManyPasswordTries(error))
        return error.description;
    static constexpr std::pair<CorvixErrorCode, const char*> kMessages[] = {
        {ErrorCodeNotFoundDatabase, "connect.remote.not.found.library"},
        {ErrorCodeNotSharedLibrary, "connect.remote.not.shared.library"},
        {ErrorCodeFailedAuthentication, "connect.remote.not.auth"},
        {ErrorCodeNoAuthority, "connect.remote.not.permission"},
        {ErrorCodeCannotConnect, "connect.remote.not.reachable"},
    };
    for (const auto& [code, key] : kMessages) {
        if (isCorvixError(error, code))
            return LocalizedString(key, address);
    }
    return LocalizedString("connect.remote.failed", address, error);
}

} // namespace

DXConnectCorvixPanel::DXConnectCorvixPanel(ServerNetwork network)
    : Sheet(LocalizedString("connect.remote.title")), m_network(std::move(network)),
      m_browser(new DXBonjourClient(this)), m_address(new QLineEdit), m_serverMenu(new QMenu(this)),
      m_status(DXSlateLabel::hint({}))
{
    setSubtitle(LocalizedString("connect.remote.subtitle"));
    m_address->setPlaceholderText(LocalizedString("connect.remote.address.placeholder"));
    auto* serverButton = new DXSlateRokButton("hdd-network", LocalizedString("connect.remote.servers"));
    serverButton->setText(LocalizedString("connect.remote.browse"));
    serverButton->setMenu(m_serverMenu);

    auto* form = new Form;
    body()->addLayout(form);
    form->addControls(LocalizedString("connect.remote.address"), {m_address, serverButton});
    m_credentials = new CredentialFields(*form, CredentialFields::Rules::Login);
    // Below the fields, where a whole sentence has room to wrap.
    m_status->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    form->setWidget(form->rowCount(), QFormLayout::FieldRole, m_status);
    addCancelButton();
    m_okButton = addDefaultButton(LocalizedString("connect.remote.connect"));

    connect(m_address, &QLineEdit::textChanged, this, &DXConnectCorvixPanel::checkEnableOKButton);
    connect(m_credentials, &CredentialFields::changed, this, &DXConnectCorvixPanel::checkEnableOKButton);
    connect(m_serverMenu, &QMenu::aboutToShow, this, &DXConnectCorvixPanel::loadCorvixServerMenu);
    connect(m_browser, &DXBonjourClient::resolveAddress, this, &DXConnectCorvixPanel::loadCorvixServerMenu);
    connect(m_browser, &DXBonjourClient::serviceRemoved, this, &DXConnectCorvixPanel::loadCorvixServerMenu);
    m_browser->openWithServiceName(kCatalogServiceName);
    checkEnableOKButton();
    m_address->setFocus();
}

void DXConnectCorvixPanel::loadCorvixServerMenu()
{
    const auto addCaption = [this](const QString& title) { m_serverMenu->addAction(title)->setEnabled(false); };
    m_serverMenu->clear();

    addCaption(LocalizedString("connect.remote.bonjour.title"));
    for (const NetService& service : m_browser->services() | std::views::reverse) {
        if (isIPAddress(service.ipAddress()) && !m_network.isOwnAddress(service.ipAddress()))
            addServerItem(service.name, addressOf(service));
    }
    if (m_serverMenu->actions().size() == 1)
        addCaption(LocalizedString("connect.remote.server.fetching"));

    const QList<NamedServer> recent = recentServers::list();
    m_serverMenu->addSeparator();
    addCaption(LocalizedString("connect.remote.recently.title"));
    for (const NamedServer& server : recent)
        addServerItem(server.name, server.address);
    m_serverMenu->addSeparator();
    m_serverMenu
        ->addAction(LocalizedString("connect.remote.remove.recently"), this,
                    &DXConnectCorvixPanel::removeRecentlyAction)
        ->setEnabled(!recent.isEmpty());
}

QString DXConnectCorvixPanel::addressOf(const NetService& service) const
{
    // The announced port is that of the link between the applications; the catalog server's own is said besides.
    bool isNumber = false;
    const int port = service.text.value(kCatalogPortKey).toInt(&isNumber);
    return ServerAddress{service.ipAddress(), isNumber && port > 0 ? port : m_network.port}.text(m_network.port);
}

void DXConnectCorvixPanel::addServerItem(const QString& name, const QString& address)
{
    m_serverMenu->addAction(look::icon("pc-display"), QString(name).replace(u'&', "&&"), this, [this, address] {
        m_address->setText(address);
        m_credentials->userIDField().setFocus();
    });
}

void DXConnectCorvixPanel::removeRecentlyAction()
{
    DXAlertBox::confirm(LocalizedString("connect.remote.message.remove.recently.corvix"), this, recentServers::clear,
                        AlertButton::OK, LocalizedString("connect.remote.button.remove"));
}

QString DXConnectCorvixPanel::missingPart() const
{
    if (isBlank(m_address->text()))
        return LocalizedString("connect.remote.need.address");
    if (!ServerAddress::parse(m_address->text(), m_network.port))
        return LocalizedString("connect.remote.bad.address", m_address->text().trimmed());
    if (!m_credentials->hasValidUserID())
        return LocalizedString("connect.remote.need.userid");
    if (!m_credentials->hasValidPassword())
        return LocalizedString("connect.remote.need.password");
    return {};
}

void DXConnectCorvixPanel::checkEnableOKButton()
{
    // Connect stays off until the sheet has what it needs, and the line below the form says what that is.
    const QString missing = missingPart();
    m_okButton->setEnabled(missing.isEmpty());
    if (!isBusy())
        m_status->setText(missing);
}

QString DXConnectCorvixPanel::nameOfAddress(const QString& address) const
{
    const QString host = ServerAddress::parse(address, m_network.port).value_or(ServerAddress{address}).host;
    const auto service = std::ranges::find(m_browser->services(), host, &NetService::ipAddress);
    return service == m_browser->services().end() ? QString() : service->name;
}

QString DXConnectCorvixPanel::bonjourNameWithIP(const QString& address) const
{
    if (const QString announced = nameOfAddress(address); !announced.isEmpty())
        return announced;
    const QList<NamedServer> recent = recentServers::list();
    const auto known = std::ranges::find(recent, address, &NamedServer::address);
    return known == recent.end() || known->name == address ? QString() : known->name;
}

DXConnection DXConnectCorvixPanel::connection() const
{
    const auto address = ServerAddress::parse(m_server.serverIP, m_network.port);
    return networkConnection(address ? address->host : m_server.serverIP, address ? address->port : m_network.port,
                             m_credentials->userID().trimmed(), m_credentials->password());
}

void DXConnectCorvixPanel::accept()
{
    const QString address = m_address->text().trimmed();
    m_server = {address, bonjourNameWithIP(address)};
    setBusy(true);
    m_status->setText(LocalizedString("connect.remote.message.connecting", address));
    availableLoginToNetworkLibraryWithHost(connection(), this, [this](const Result<>& available) {
        logLine("availableLogin:%d, loginError:%@", available.ok(),
                available ? QString() : available.error().description);
        available ? connectToLibrary() : loginRefused(available.error());
    });
}

void DXConnectCorvixPanel::loginRefused(const Error& error)
{
    if (isCorvixError(error, ErrorCodeNotMatchVersion))
        return giveUpAfter(LocalizedString("login.connect.no.match.version"));
    if (isCorvixError(error, ErrorCodeExceedSessionCount))
        return giveUpAfter(LocalizedString("login.connect.exceed.session"));
    if (!isCorvixError(error, ErrorCodeAlreadyLogin))
        return tryAgainAfter(messageForConnectError(error, m_server.serverIP));

    DXAlertBox::showOKCancelAlertBox(
        {.message = LocalizedString("login.connect.already.login.force.login"), .defaultButton = AlertButton::Cancel},
        this, [this](AlertAnswer answer) { answer.button == AlertButton::OK ? connectToLibrary() : reject(); });
}

void DXConnectCorvixPanel::connectToLibrary()
{
    connetToNetworkLibraryWithHost(connection(), this, [this](const Result<ServerListing>& listing) {
        listing ? connectWithResult(*listing)
                : tryAgainAfter(messageForConnectError(listing.error(), m_server.serverIP));
    });
}

void DXConnectCorvixPanel::connectWithResult(ServerListing listing)
{
    recentServers::add(m_server.serverIP, nameOfAddress(m_server.serverIP));
    if (listing.libraries.isEmpty())
        return tryAgainAfter(LocalizedString("connect.remote.nolibrary.foruser", m_credentials->userID()));
    for (const LibraryPtr& library : std::as_const(listing.libraries))
        library->setBonjourName(m_server.bonjourName);
    m_server.listing = std::move(listing);
    Sheet::accept();
}

void DXConnectCorvixPanel::tryAgainAfter(const QString& message)
{
    m_status->clear();
    setBusy(false);
    DXAlertBox::showOKAlertBoxWithMessage(message);
}

void DXConnectCorvixPanel::giveUpAfter(const QString& message)
{
    DXAlertBox::showOKAlertBoxWithMessage(message, this, [this] { reject(); });
}

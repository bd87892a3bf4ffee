/*
 * Asks for an IP address and a protocol, joins them into a URL and hands it to the desktop's
 * connection window. The OK button is enabled only while the text is an IP address, which accept()
 * relies on when it splits the text into numbers. The sheet closes at once, and a failed mount is
 * logged and reported later.
 */
#include "app/import/sheets/DXMountServerPanel.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/TextUtilities.h"
#include "controls/Form.h"
#include "platform/Log.h"
#include "platform/Texts.h"
#include "platform/desktop/Desktop.h"

namespace {

// A scheme's position here is also the id of its radio button, so kUsualScheme, 1, selects smb and
// has to follow any reordering.
const QStringList kSchemes{"afp", "smb", "ftp", "http"};
constexpr int kUsualScheme = 1;

} // namespace

DXMountServerPanel::DXMountServerPanel(const QString& ipAddress)
    : Sheet(LocalizedString("mountserver.title")), m_protocols(new QButtonGroup(this))
{
    setSubtitle(LocalizedString("mountserver.subtitle"));
    auto* form = new Form;
    m_serverIPField = form->addField(LocalizedString("mountserver.address"), ipAddress, "192.168.0.10");
    QList<QWidget*> choices;
    for (const QString& scheme : kSchemes) {
        auto* choice = new QRadioButton(scheme.toUpper());
        m_protocols->addButton(choice, static_cast<int>(choices.size()));
        choices << choice;
    }
    m_protocols->button(kUsualScheme)->setChecked(true);
    form->addControls(LocalizedString("mountserver.protocol"), choices);
    body()->addLayout(form);

    addCancelButton();
    QPushButton* okButton = addDefaultButton();
    const auto checkAddress = [this, okButton] { okButton->setEnabled(isIPAddress(m_serverIPField->text())); };
    connect(m_serverIPField, &QLineEdit::textChanged, this, checkAddress);
    // The initial address was set before the signal was connected, so it needs a check of its own.
    checkAddress();
}

void DXMountServerPanel::accept()
{
    // An address reads a leading zero as the mark of an octal number.
    QStringList numbers = m_serverIPField->text().split(u'.');
    for (QString& number : numbers)
        number = QString::number(number.toInt());
    const QUrl server(formatText("%@://%@", kSchemes[m_protocols->checkedId()], numbers.join(u'.')));
    // Captures the URL by value and not the sheet, which is accepted right away and may be gone
    // when the result arrives.
    desktop::showConnectToServerWindow(server, [server](const Result<>& mounted) {
        if (mounted)
            return;
        logLine("Can't mount %@ : %@", server.toString(), mounted.error());
        DXAlertBox::showError(LocalizedString("mountserver.failed", server.toDisplayString()), mounted.error());
    });
    Sheet::accept();
}

/*
 * Builds two sections in the form: Frame.io with an account row, a choice of queue size and client
 * fields, then YouTube with client fields only. Both use the same helper for the client fields,
 * which works on whichever OAuthClient it is given. A client ID goes to its preference while it is
 * typed, whereas the secret is read and saved through the client with callbacks.
 */
#include "app/sharing/SharingPane.h"

#include "app/Utils/DXAlertBox.h"
#include "app/Utils/PreferenceControls.h"
#include "app/Utils/Preferences.h"
#include "app/sharing/SharingSettings.h"
#include "app/sharing/frameio/DXFrameIOAPI.h"
#include "app/sharing/frameio/DXFrameIOManager.h"
#include "app/sharing/oauth/AccountRow.h"
#include "app/sharing/oauth/OAuthClient.h"
#include "app/sharing/youtube/YouTubeService.h"
#include "controls/Figures.h"
#include "controls/Form.h"
#include "platform/Reachability.h"
#include "platform/Texts.h"

namespace sharing {
namespace {

void addClientFields(Form& form, OAuthClient& client)
{
    const Preference<QString>& clientID = client.service().clientID;
    QLineEdit* id = form.addField(LocalizedString("preferences.sharing.client.id"), clientID());
    // textEdited reports only what the user types, so filling in the stored ID does not write it
    // back.
    QObject::connect(id, &QLineEdit::textEdited, [&clientID](const QString& text) { clientID.set(text.trimmed()); });

    QLineEdit* secret = form.addSecureField(LocalizedString("preferences.sharing.client.secret"));
    // The stored secret arrives through a callback, possibly after the user has begun to type;
    // what was typed then stays. setText also clears the modified flag, so a secret that was
    // merely filled in does not count as an edit below.
    client.clientSecret(secret, [secret](const QString& stored) {
        if (!secret->isModified())
            secret->setText(stored);
    });
    QObject::connect(secret, &QLineEdit::editingFinished, [secret, &client] {
        if (!secret->isModified()) // It may be empty only because the keyring is still locked.
            return;
        client.setClientSecret(secret->text().trimmed(), nullptr, [](const Result<>& saved) {
            if (!saved)
                DXAlertBox::showError(LocalizedString("preferences.sharing.client.secret.failed"), saved.error());
        });
    });
}

void addFrameIOAccount(Form& form)
{
    auto* row = new AccountRow(DXFrameIOAPI::oauth(), LocalizedString("share.signin"));
    form.addControls(LocalizedString("share.account"), {row});
    // The row is the context of the connection as well as the widget that the sheet belongs to, so
    // the handler ends with the row.
    QObject::connect(row, &AccountRow::signInClicked, row, [row] {
        if (Reachability::isReachable())
            DXFrameIOManager::sharedManager().signInSheetModalForWindow(row);
        else
            DXAlertBox::showOKAlertBoxWithMessage(
                LocalizedString("preferences.general.frameio.internet.not.available"));
    });
    // Signing out goes through the manager and not straight to the OAuth client, because the
    // manager must also drop the loaded user and teams.
    QObject::connect(row, &AccountRow::signOutClicked, row, [row] {
        DXAlertBox::confirm(LocalizedString("preferences.general.frameio.you.want.signout"), row,
                            [] { DXFrameIOManager::sharedManager().signout(); });
    });
}

} // namespace

void fillSharingPane(Form& form)
{
    form.addSection(DXFrameIOAPI::oauth().service().name);
    addFrameIOAccount(form);
    QStringList sizes;
    std::ranges::transform(preferences::kFrameIOQueueSizes, std::back_inserter(sizes), decimalString);
    preferences::addChoice(form, LocalizedString("preferences.sharing.queue.size"), sizes,
                           preferences::frameIOUploadQueueSizeMode);
    addClientFields(form, DXFrameIOAPI::oauth());
    form.addHint(LocalizedString("preferences.sharing.frameio.hint", preferences::frameIORedirectURL()));

    form.addSection(youtube::oauth().service().name);
    addClientFields(form, youtube::oauth());
    form.addHint(LocalizedString("preferences.sharing.youtube.hint"));
}

} // namespace sharing

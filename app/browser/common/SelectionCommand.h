#pragma once

#include "app/Utils/Commands.h"
#include "app/Utils/DXAlertBox.h"
#include "app/browser/search/ContentActions.h"
#include "app/browser/search/DXSearchCache.h"
#include "app/browser/search/SelectionFilters.h"
#include "platform/Texts.h"

/// What the families of commands share.
namespace browser {

using SelectionHandler = std::function<void(const ThumbnailItemList& items)>;
using SelectionValidator = std::function<CommandState(const ThumbnailItemList& items)>;

/// A validator that is given the selection, and disables its command while that is empty or off screen.
commands::Validator onSelection(SelectionValidator validator = {});

/// Binds a command that acts on the selected items, of which there is then at least one.
void bindOnSelection(CommandId id, const QObject* owner, SelectionHandler handler, SelectionValidator validator = {});

bool isShowingTrash();
bool isLocalLibrary();
client::LibraryPtr currentLibrary();

/// Has the sidebar load its trees and search again.
void reloadLibrary();

/// Shows the wording of a text key in an alert.
template <typename... Arguments>
void alert(const QString& key, const Arguments&... arguments)
{
    DXAlertBox::showOKAlertBoxWithMessage(LocalizedString(key, arguments...));
}

/// A name as a menu item's title, in which "&" would otherwise mark a mnemonic.
inline QString menuTitle(QString name)
{
    return name.replace(u'&', QLatin1String("&&"));
}

} // namespace browser

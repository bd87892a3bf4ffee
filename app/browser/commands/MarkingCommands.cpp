/*
 * Builds the rating, color label and role submenus for the selected assets and binds them, with
 * the flag toggle, to their commands. Filling a menu reads the selection to decide which entry is
 * checked. Choosing an entry reads it again through content::selectedItems(), so the change
 * applies to what is selected at that moment and not to what the menu was filled for. The changes
 * themselves go through the functions in changes.
 */
#include "app/Utils/DXAppData.h"
#include "app/Utils/DXAssetUtil.h"
#include "app/browser/commands/BrowserCommands.h"
#include "app/browser/common/SelectionCommand.h"
#include "app/browser/search/AssetChanges.h"
#include "catalog-client/core/DXAsset.h"
#include "controls/DXColorLabelMenuItemView.h"

namespace browser {
namespace {

using content::RoleKind;

constexpr int kMostStars = 5;

void fillRatingMenu(QMenu& menu)
{
    const int common = DXAssetUtil::ratingFromAssets(selection::selectedAssetItems());
    // Counting down lists five stars first, then four to one, then a separator and the entry for
    // no rating.
    for (int rating = kMostStars; rating >= 0; --rating) {
        if (rating == 0)
            menu.addSeparator();
        // QString(3, u'★') repeats the star three times. For 0 it would give an empty title, hence
        // the localized text.
        QAction* item = menu.addAction(rating ? QString(rating, u'★') : LocalizedString("browser.menu.rating.none"),
                                       [rating] { changes::setRating(content::selectedItems(), rating); });
        item->setCheckable(true);
        item->setChecked(rating == common);
    }
}

void fillColorLabelMenu(QMenu& menu)
{
    DXColorLabelMenuItemView* picker = DXColorLabelMenuItemView::addToMenu(menu);
    picker->setSelectedLabel(DXAssetUtil::colorLabelFromAssets(selection::selectedAssetItems()));
    QObject::connect(picker, &DXColorLabelMenuItemView::selected, [](int label) {
        // An alert would open behind the menu, which stays up while the swatch blinks.
        while (!DXAppData::sharedData().isEditableLibrary() && QApplication::activePopupWidget())
            QApplication::activePopupWidget()->close();
        changes::setColorLabel(content::selectedItems(), static_cast<client::ColorLabel>(label));
    });
}

// Only top-level roles come here. "music" among the audio roles gives Meta+Alt+M, while among the
// video roles it gives an empty sequence, which leaves the entry without a shortcut. The lookup is
// case-sensitive.
QKeySequence roleShortcut(RoleKind kind, const QString& name)
{
    static const QMap<QString, Qt::Key> videoKeys{{"video", Qt::Key_V}, {"titles", Qt::Key_T}};
    static const QMap<QString, Qt::Key> audioKeys{
        {"dialogue", Qt::Key_D}, {"music", Qt::Key_M}, {"effects", Qt::Key_E}};
    const QMap<QString, Qt::Key>& keys = kind == RoleKind::Video ? videoKeys : audioKeys;
    return keys.contains(name) ? QKeySequence(Qt::META | Qt::ALT | keys.value(name)) : QKeySequence();
}

/// The "role" or "role.subrole" of a single asset; empty for several.
QString currentRole(RoleKind kind, const client::AssetList& assets)
{
    if (assets.size() != 1)
        return {};
    const QString stored = assets.first()->metaValue(changes::roleKeyPath(kind)).toString();
    if (!stored.isEmpty())
        return stored;
    // An asset with no stored role counts as having the basic role of its kind, so that entry gets
    // the check mark.
    return kind == RoleKind::Video ? QStringLiteral("video") : QStringLiteral("dialogue");
}

void checkRolesAndAddNewItems(RoleKind kind, const client::AssetList& assets)
{
    const QString keyPath = changes::roleKeyPath(kind);
    // Starting with the empty string skips assets that have no role stored, and each distinct role
    // is added once however many assets share it.
    QSet<QString> seen{QString()};
    for (const client::AssetPtr& asset : assets) {
        if (const QString role = asset->metaValue(keyPath).toString(); !seen.contains(role)) {
            seen.insert(role);
            content::addRoleWithKeyPath(kind, role);
        }
    }
}

void addRoleItems(QMenu& menu, RoleKind kind, const client::AssetList& assets)
{
    // This has to come before content::roles is read below, so that roles found only on the
    // selected assets can be listed too.
    checkRolesAndAddNewItems(kind, assets);
    // The helper borrows its surroundings by reference because it is used only within this call.
    // The action's handler runs later and therefore copies kind and value.
    const auto addItem = [&, current = currentRole(kind, assets)](const QString& title, const QString& value) {
        QAction* item = menu.addAction(menuTitle(title), [kind, value] {
            // A shortcut arrives whatever the state of the closed menu.
            if (commands::state(CommandId::AssignRole).enabled)
                changes::setRole(content::selectedItems(), kind, value);
        });
        item->setCheckable(true);
        // With several assets selected, current is empty and no named role is checked.
        item->setChecked(value.compare(current, Qt::CaseInsensitive) == 0);
        return item;
    };
    const QString indent(4, u' ');
    for (const content::Role& role : content::roles(kind)) {
        addItem(role.displayName, role.name)->setShortcut(roleShortcut(kind, role.name));
        // A subrole is stored with its parent: "score" under "music" becomes "music.score", the
        // form that currentRole returns for a single asset. The indent is in the title only.
        for (const QString& subRole : role.subRoles)
            addItem(indent + subRole, formatText("%@.%@", role.name, subRole));
    }
}

void fillRoleMenu(QMenu& menu)
{
    const client::AssetList assets = selection::selectedAssetItems();
    addRoleItems(menu, RoleKind::Video, assets);
    menu.addSeparator();
    addRoleItems(menu, RoleKind::Audio, assets);
}

} // namespace

void bindMarkingCommands(const QObject* owner)
{
    bindOnSelection(CommandId::Flag, owner, changes::toggleFlag, [](const ThumbnailItemList& items) {
        return CommandState().check(DXAssetUtil::flaggedFromAssets(DXSearchResult::assetsWithItems(items)));
    });
    commands::bindSubmenu(CommandId::Rating, owner, fillRatingMenu, onSelection());
    commands::bindSubmenu(CommandId::ColorLabel, owner, fillColorLabelMenu, onSelection());
    commands::bindSubmenu(CommandId::AssignRole, owner, fillRoleMenu, onSelection([](const ThumbnailItemList&) {
                              return CommandState().shown(content::roles.isProvided());
                          }));
}

} // namespace browser

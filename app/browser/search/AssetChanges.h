#pragma once

#include "app/browser/search/ContentActions.h"
#include "catalog-client/core/AssetTypes.h"

/// The edits that cells, menus, players and the inspector make in the open library. Main thread.
///
/// Each refuses a read-only library with an alert, sends one request, alerts when that fails, and then updates the
/// result page, so the caller has nothing left to do. For assets, use `DXSearchResult::thumbnailItemsWithAssets`.
namespace changes {

/// Whether the library may be edited; if not, shows the alert of that text key.
bool checkEditable(const QString& denialKey);

/// Flags all the items, or clears the flag when they all have it.
void toggleFlag(const ThumbnailItemList& items);

void setRating(const ThumbnailItemList& items, int rating);
void setColorLabel(const ThumbnailItemList& items, client::ColorLabel color);

/// `value` is "role" or "role.subrole". The other kind of role stays. Posts NOTI_ROLES_META_UPDATED.
void setRole(const ThumbnailItemList& items, content::RoleKind kind, const QString& value);

/// Gives each item the name at its own index. Those that fail keep their old one.
void rename(const ThumbnailItemList& items, const QStringList& names, std::function<void()> succeeded = {});

/// Stores the same values in each; of nested dictionaries only the given leaves change.
void setMetadata(const ThumbnailItemList& items, const QVariantMap& values, std::function<void()> succeeded = {});

/// Stores in each item the values at its own index. `finished` follows a failure too, but not a refusal.
void setEachMetadata(const ThumbnailItemList& items, const QList<QVariantMap>& values, const QObject* context,
                     Completion<> finished);

/// Changes a list in each item's record as the catalog holds it now, so that what another user changed meanwhile
/// stays: `edit` gets the stored list and gives the new one. `finished` follows a failure too, but not a refusal.
void editList(const ThumbnailItemList& items, const QString& key, std::function<QStringList(QStringList)> edit,
              const QObject* context, Completion<> finished);

/// Where an asset's document keeps that kind of role.
QString roleKeyPath(content::RoleKind kind);

} // namespace changes

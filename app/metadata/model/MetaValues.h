#pragma once

#include "catalog-client/core/Models.h"

#include <QVariantMap>

/// The texts and numbers that all the assets share, nested as in their documents. Lists are never shared.
/// An asset without a role counts as having the default one.
QVariantMap commonMetaDictionaryWithAssetItems(const client::AssetList& assets);

/// Turns edits, by key path, into the nested update for the asset with that document. Where a struct is a list, its
/// first element takes the edit and the whole list is sent.
QVariantMap updateWithModifiedValues(const QVariantMap& modifiedValues, const QVariantMap& document);

#pragma once

#include "catalog-client/core/Models.h"

#include <QVariantMap>

/// The updates that give assets one title: as it stands for one, and numbered for several ("Clip 01", "Clip 02");
/// none where `numberedNames` gives none.
QList<QVariantMap> titleDictArray(const QString& title, qsizetype count);

/// The tags that all the assets have.
QStringList commonTags(const client::AssetList& assets);

/// An asset's stored tags after the user has changed the common tags shown from `before` into `after`: the tags
/// removed there go, those added come at the end, and all others stay, whoever set them.
QStringList editedTags(const QStringList& stored, const QStringList& before, const QStringList& after);

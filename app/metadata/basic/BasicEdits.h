#pragma once

#include "catalog-client/core/Models.h"

#include <QVariantMap>

/// The updates that give assets one title: as it stands for one, and numbered for several ("Clip 01", "Clip 02").
QList<QVariantMap> titleDictArray(const QString& title, qsizetype count);

/// The tags that all the assets have.
QStringList commonTags(const client::AssetList& assets);

/// The updates after the user has changed those common tags into `tags`. Each asset keeps the ones of its own.
QList<QVariantMap> tagsDictArray(const client::AssetList& assets, const QStringList& tags);

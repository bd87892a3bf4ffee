#pragma once

#include "catalog-client/core/Models.h"
#include "platform/Result.h"

class QMenu;
class QObject;

/// Opening and revealing an asset's files. Each looks for the file now, in the background, and tells the user when it
/// is not there. Main thread.
namespace browser {

using FileUse = std::function<Result<>(const QString& path)>;

void useMaster(const client::AssetPtr& asset, const QObject* context, FileUse use);
void openMaster(const client::AssetPtr& asset, const QObject* context);
void fillOpenWithMenu(QMenu& menu, const client::AssetPtr& asset);

void revealMaster(const client::AssetPtr& asset, const QObject* context);

/// `name` is what the user knows the file by.
void revealFile(const QString& name, const QString& path, const QObject* context);

} // namespace browser

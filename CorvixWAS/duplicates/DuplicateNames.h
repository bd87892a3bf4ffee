#pragma once

#include <QString>

#include <functional>

namespace server {

/// The first free one of "clip.mov", "clip copy.mov", "clip copy 2.mov" and so on.
/// `isClaimed` may rule out further names besides those present in the folder.
QString availableDuplicateFileNameWithPath(const QString& folder, const QString& fileName,
                                           const std::function<bool(const QString& name)>& isClaimed = {});

/// The display name that goes with a duplicate's file name: "Interview" and "clip copy 2.mov" give "Interview copy 2".
QString availableAssetNameWithMasterFilePath(const QString& fileName, const QString& originAssetName);

} // namespace server

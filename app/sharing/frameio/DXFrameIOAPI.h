#pragma once

#include "platform/Result.h"

namespace sharing {

class OAuthClient;

/// The Frame.io REST interface, version 2. Each call waits, and gives the decoded reply: invalid when it has none.
/// Any thread but the window's.
namespace DXFrameIOAPI {

/// What every file is announced as; its parts must be sent as the same.
inline const QString kFileType = QStringLiteral("video/quicktime");

/// The account that the calls are made as. Any thread.
OAuthClient& oauth();

Result<QVariant> getMe();
Result<QVariant> getTeams();
Result<QVariant> getTeamsForAccount(const QString& accountID);
Result<QVariant> getProjectsForTeam(const QString& teamID);
Result<QVariant> getProjectByID(const QString& projectID);

/// The children of a folder; all of them without a type.
Result<QVariant> getAssetsWithParent(const QString& parentID, const QString& assetType = {});
Result<QVariant> getAssetByID(const QString& assetID);

/// Announces a file. The reply lists under "upload_urls" where its parts go.
Result<QVariant> createVideoFileAssetWithParent(const QString& parentID, const QString& name, const QString& filePath);
Result<QVariant> createFolderAssetWithParent(const QString& parentID, const QString& name);
Result<QVariant> deleteWithAssetID(const QString& assetID);

/// `timestamp` is a frame number.
Result<QVariant> createCommentWithFrameioAssetID(const QString& assetID, const QString& text, qint64 timestamp);

} // namespace DXFrameIOAPI
} // namespace sharing

#pragma once

#include "catalog-client/core/Models.h"

#include <QDateTime>
#include <QImage>

#include <optional>

/// What the upload queue remembers.
namespace sharing {

/// Of an upload, and of each of its parts.
enum class UploadStatus { Ready, Uploading, Completed, Failed };

/// The error codes of a part that have a meaning of their own. Stored: the values are fixed.
enum PartError { NoPartError = 0, CancelledByUser = 20001, NoInternetConnection = -1009, TransferCancelled = -999 };

/// The library that an upload came from, as it was then.
struct TVPLibrary {
    QString id; ///< The database name.
    QString name;
    int type = 0;
};

/// The catalog asset that an upload came from, so that it can be listed without its server.
struct TVPAsset {
    enum class CategoryType { LiveFolder = 0, FCPXLibrary = 1, Project = 2, Group = 3 }; // stored: the values are fixed

    /// Reads the preview movie and may load the thumbnail: not for the window thread.
    static TVPAsset assetWithTVPAsset(const client::AssetPtr& asset, const QString& previewPath);

    QString id;
    TVPLibrary library;
    QString categoryPath;
    std::optional<CategoryType> categoryType;
    QString format;
    QString duration;
    QSize size{0, 0};
    QImage thumbnail;
};

/// The upload of one file.
struct FrameIOUploadAsset {
    QString id; ///< Of the remote file.
    QString name;
    QString path;
    qint64 fileSize = 0;
    double progress = 0; ///< From 0 to 100: the mean of its parts'.
    UploadStatus status = UploadStatus::Ready;
    QString errorMessage; ///< Of the first part that failed.
    TVPAsset asset;
};

using UploadList = QList<FrameIOUploadAsset>;

/// One stretch of an upload's file, and where it goes.
struct FrameIOUploadJob {
    QString id;
    QString uploadID;
    QString path;
    qint64 readLocation = 0;
    qint64 readLength = 0;
    QString uploadURL; ///< It grants access by itself: never log it.
};

} // namespace sharing

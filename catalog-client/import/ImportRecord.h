#pragma once

#include "catalog-client/core/AssetTypes.h"
#include "catalog-client/core/Models.h"
#include "platform/Result.h"

namespace media {
class Demuxer;
}

/// The steps that turn a file into a record of the catalog. All of them wait, for the disk or the server.
namespace client::importrecord {

/// A new record with what the file's name and attributes tell.
AssetPtr createAssetWithSrcPath(const QString& path);

/// Adds what is read from inside the file: a still's XMP data and position, media information, RED data.
void addMediaFacts(DXAsset& asset, const QString& path);
/// The same where the caller has opened the movie or sound already, to read its picture too (see
/// `DXMediaInfo::infoWithMediaPath`). Null opens it.
void addMediaFacts(DXAsset& asset, const QString& path, media::Demuxer* file);

/// Gives `asset` the facts that `addMediaFacts` gave `read`, a record of the same type and file.
void copyMediaFacts(DXAsset& asset, const DXAsset& read);

/// Builds `metaDataDictionary`, the body of `createAsset`: the record's fields, overlaid with `extra`.
void buildDocument(DXAsset& asset, QVariantMap extra);

/// Stores the record, and gives it its ID.
Result<> createAsset(const DXLibrary& library, DXAsset& asset);

/// Stores several records in one request, each of which the server answers on its own, and gives the outcome of each
/// in their order. A record that the server refused is tried alone, so that it fails with its own reason; a request
/// that failed as a whole fails them all.
std::vector<Result<>> createAssets(const DXLibrary& library, const QList<DXAsset*>& assets);

/// Tells the server of a network library that the master has arrived, so that it finishes the record.
Result<> uploadAsset(const DXLibrary& library, const DXAsset& asset);

/// Writes the thumbnail of `mediaFile` into a local package and, for a still that needs one, the preview.
/// A file without a picture is no failure, but its record then names no thumbnail.
/// `makeThumbnail` writes the thumbnail file, by default `thumbnails::extractThumbnail`.
using ThumbnailMaker = std::function<bool(const QString& mediaFile, const QString& thumbnailFile)>;
void extractPictures(const DXLibrary& library, DXAsset& asset, const QString& mediaFile,
                     const ThumbnailMaker& makeThumbnail = {});

/// Has the record name no thumbnail, for one that was never made.
void forgetThumbnail(DXAsset& asset);

/// Has the record name neither thumbnail nor preview, for media that gives none.
void forgetPictures(DXAsset& asset);

/// Whether a movie, sound or still has these media facts because it could not be read.
bool isUnreadableMedia(AssetType type, const QVariantMap& mediaInfo);

/// Marks a built record of a movie, sound or still whose media facts could not be read. True when it did.
bool markUnreadableMedia(DXAsset& asset);

} // namespace client::importrecord

#pragma once

#include <QString>

#include <functional>

namespace mongo {
class Collection;
}

/// Thumbnails and previews for the package. Both calls return at once: only a few files are decoded at a time, however
/// many arrive. `onFailure` runs on another thread when no picture could be written. `isWanted`, asked on that thread
/// once the picture is written, may answer that its asset has gone meanwhile: the picture then goes too, as the
/// asset's removal could not take a file that was not there yet.
namespace server::pictures {

using Wanted = std::function<bool()>;

void extractThumbnail(const QString& source, const QString& thumbnailFile, std::function<void()> onFailure,
                      Wanted isWanted = {});
void extractPreview(const QString& source, const QString& previewFile, std::function<void()> onFailure,
                    Wanted isWanted = {});

/// For an `onFailure`: has the record `id` name no picture under `key`, where it still names `named` and `file` is not
/// there. A client may have sent its own picture meanwhile: the record keeps naming that one.
void forgetUnmade(const mongo::Collection& assets, const QString& id, const QString& key, const QString& named,
                  const QString& file);

} // namespace server::pictures

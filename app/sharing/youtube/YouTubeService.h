#pragma once

#include "platform/Dispatch.h"
#include "platform/Result.h"

namespace sharing {

class OAuthClient;

/// Uploads to YouTube, through its Data API.
namespace youtube {

/// The Google account that uploads are made as. Any thread.
OAuthClient& oauth();

/// In the order in which the sheet offers them.
enum class Privacy { Public, Unlisted, Private };

struct Video {
    QString path;
    QString title;
    QString description;
    Privacy privacy = Privacy::Private;
};

using Progress = std::function<void(qint64 sent, qint64 total)>;

/// Sends the video and gives its new ID. After a broken connection or a server's failure it carries on, a few times,
/// from the last byte that arrived. It waits, and calls `progress` on its own thread.
Result<QString> insertVideo(const Video& video, const CancelToken& cancel, const Progress& progress);

} // namespace youtube
} // namespace sharing

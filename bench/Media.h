#pragma once

#include "platform/Result.h"

/// Floors for rows that read media: the codec libraries called directly, the way an engineer who needs only that work
/// would write it.
namespace bench {

/// What one clip gives: its facts and its thumbnail.
struct ClipFacts {
    QString path;
    qint64 durationMicroseconds = 0;
    int width = 0;
    int height = 0;
    int streamCount = 0;
};

/// Opens the clip and reads its streams' facts, as a probe does.
Result<ClipFacts> probeClip(const QString& path);

/// Probes the clip, decodes its first frame, scales it to 300 on its shorter side and writes it as a JPEG.
Result<ClipFacts> thumbnailClip(const QString& path, const QString& jpegPath);

/// The floor of an import in place: on one thread, `thumbnailClip` for each clip into `thumbnailFolder`, then a record
/// of about 2 KB for each into a new SQLite table in one transaction.
Result<> importFloor(const QStringList& clips, const QString& thumbnailFolder, const QString& databasePath);

} // namespace bench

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

/// The threads on which the product reads media ahead of an import, and so the floors too: one core is left to the
/// rest of the work.
int mediaThreads();

/// The floor of an import in place: `thumbnailClip` for each clip into `thumbnailFolder` on `mediaThreads` threads,
/// while this one stores a record of about 2 KB for each clip, in order, as soon as it is read, into a new SQLite
/// table, each record a transaction of its own that is on the disk when it ends.
Result<> importFloor(const QStringList& clips, const QString& thumbnailFolder, const QString& databasePath);

} // namespace bench

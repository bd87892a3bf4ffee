#pragma once

#include "app/annotations/AnnotationClock.h"
#include "platform/Result.h"

/// What a file holds for an asset.
struct ImportedAnnotations {
    client::AnnotationList annotations;
    qint64 assetAudioStartSeconds = 0; ///< Where the time texts of a sound's annotations begin.
};

/// Reads annotations for one video or audio asset from subtitles (".srt") or from an FCPXML document (".fcpxml").
/// It waits for the disk, on any thread.
struct DXAnnotationImporter {
    QString filePath;
    client::AssetPtr asset;
    bool absoluteTime = true;     ///< Subtitle times count from the first frame, instead of being its timecodes.
    bool mergeAnnotation = false; ///< Joins annotations that touch and have the same comment.

    /// Leaves out the cues and elements that can't be read. Each cue becomes a keyword range: the speaker is its
    /// keyword and the spoken text its note.
    Result<ImportedAnnotations> read() const;
};

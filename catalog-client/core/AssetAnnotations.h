#pragma once

#include "catalog-client/core/DXAnnotation.h"
#include "catalog-client/core/Models.h"
#include "platform/Result.h"

class QObject;

namespace client {

/// The key of an error's details that lists the IDs of the annotations which a batch did not change.
inline const QString kFailAnnotationsKey = QStringLiteral("failAnnotations");
/// The key under which a failed `copyAnnotations` says how many annotations were not copied.
inline const QString kFailedItemCountKey = QStringLiteral("failedItemCount");

/// The stretch that pasted annotations must fit into, and what happens to twins of stored ones.
struct AnnotationCopyOptions {
    qint64 startAudioSeconds = 0;
    qint64 durationValue = 0; ///< The target's length: frames of a video, seconds of an audio file.
    bool overwrite = false;
};

/// Stores the annotations of one asset: `AssetAnnotations(asset).createAnnotations(list, this, done)`.
/// It is a light handle that may go out of scope while its work runs. `DXSearchManager` reads annotations.
///
/// A batch fails unless the server confirms every entry. The forms with a `context` run in the background, in the
/// order of the calls, and complete on the main thread; the others wait for the server.
class AssetAnnotations {
public:
    explicit AssetAnnotations(AssetPtr asset) : m_asset(std::move(asset)) {}

    /// Each annotation that was stored gets its ID, even when others failed.
    Result<> createAnnotations(const AnnotationList& annotations) const;
    void createAnnotations(const AnnotationList& annotations, const QObject* context, Completion<> completion) const;

    Result<> updateAnnotations(const AnnotationList& annotations) const;
    void updateAnnotations(const AnnotationList& annotations, const QObject* context, Completion<> completion) const;

    Result<> deleteAnnotations(const AnnotationList& annotations) const;
    void deleteAnnotations(const AnnotationList& annotations, const QObject* context, Completion<> completion) const;

    /// Whether a stored annotation has the start timecode and duration of one of these. False when that is unknown.
    bool isExistAnnotation(const AnnotationList& annotations) const;

    /// Stores copies of another asset's annotations on this one, except those that lie outside its length.
    Result<> copyAnnotations(const AnnotationList& annotations, const AnnotationCopyOptions& options) const;
    void copyAnnotations(const AnnotationList& annotations, const AnnotationCopyOptions& options,
                         const QObject* context, Completion<> completion) const;

private:
    AssetPtr m_asset;
};

/// The seconds of a text such as "01:02:03.5"; each field counts sixty times the next.
double secondsFromTimeString(const QString& text);

} // namespace client

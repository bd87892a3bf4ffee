#pragma once

#include "catalog-client/core/AssetTypes.h"
#include "catalog-client/core/Models.h"

#include <QDateTime>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace client {

enum class MarkerType { Marker = 0, KeywordRange = 1, Favorite = 2 }; // stored: the values are fixed

/// The clipboard format of `DXAnnotation::archive`.
inline const QString kAnnotationPasteboardType = QStringLiteral("com.ondrix.annotation");

/// A timed comment on an asset: a marker, a keyword range or a favorite.
///
/// It has no lock: one thread uses it at a time. The background forms of `AssetAnnotations` work on copies, so the
/// window thread may keep using its own.
class DXAnnotation {
public:
    QString id; ///< Empty until the catalog has stored it.
    QString assetID;
    qint64 startFrame = 0; ///< Frames of a video, samples of an audio file.
    qint64 duration = 1;
    QString comment;
    QString note;
    ColorLabel colorType = ColorLabel::None;
    QString startTimecode;
    QString endTimecode;
    QString durationTimecode;
    MarkerType markerType = MarkerType::Marker;
    bool isReject = false; ///< Of a favorite: a range that the editor rejected, and gets back as rejected.
    QDateTime createDate;  ///< The server keeps both dates.
    QDateTime modifyDate;
    QString fcpxEventID; ///< The Final Cut Pro event that it came from.

    bool operator==(const DXAnnotation&) const = default;

    static AnnotationPtr annotationWithAssetID(const QString& assetID, qint64 startFrame, qint64 duration,
                                               const QString& startTimecode, const QString& endTimecode,
                                               const QString& durationTimecode, const QString& comment,
                                               ColorLabel colorType, MarkerType markerType, const QString& note);

    /// Null unless "_id" and "assetid" are texts.
    static AnnotationPtr annotationWithDictionary(const QVariantMap& document);
    /// The form that the catalog stores; nothing without an asset ID.
    std::optional<QVariantMap> annotationDictionary() const;

    /// Whole annotations as bytes, for the clipboard.
    static QByteArray archive(const AnnotationList& annotations);
    /// Empty when the bytes are something else.
    static AnnotationList unarchive(const QByteArray& bytes);
};

} // namespace client

#pragma once

#include "catalog-client/core/DXAnnotation.h"

#include <functional>

class AssetPlayerView;

/// Makes annotations for one asset, with the time texts that they carry for good.
struct AnnotationClock {
    client::AssetPtr asset;
    std::function<QString(qint64 count)> text; ///< Writes a number of frames or samples.
    qint64 origin = 0;                         ///< The number that the medium's own time gives position 0.

    /// Counts as the player does, which must be ready.
    static AnnotationClock of(const AssetPlayerView& player);
    static AnnotationClock ofSound(const client::AssetPtr& asset, int sampleRate, qint64 origin = 0);

    client::AnnotationPtr annotation(client::MarkerType kind, qint64 start, qint64 duration,
                                     const QString& comment) const;
};

/// Makes the annotation one of this asset, and of its Final Cut Pro event if it has one.
void assignToAsset(client::DXAnnotation& annotation, const client::DXAsset& asset);

/// The time of day at which a sound was recorded; 0 when that is unknown.
double audioStartSeconds(const client::AssetPtr& asset);

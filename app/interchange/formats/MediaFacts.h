#pragma once

#include <QSize>
#include <QVariantMap>

#include <optional>

namespace interchange {

/// What the writers read from a file's media information.
struct MediaFacts {
    struct Video {
        std::optional<double> frameRate;
        std::optional<bool> isDrop;
        std::optional<double> startMilliseconds;
        std::optional<qint64> startFrame;
        std::optional<QSize> size;
    };
    struct AudioTrack {
        std::optional<int> channels;
        std::optional<int> sampleRate;
        std::optional<double> startMilliseconds;
    };
    struct Image {
        int pageCount = 0; ///< Of a PDF; 0 for a picture.
    };

    std::optional<Video> video;
    QList<AudioTrack> audio;
    std::optional<Image> image;
    std::optional<double> durationMilliseconds;

    /// Numbers may be numeric texts.
    static MediaFacts from(const QVariantMap& mediaInfo);

    bool isEmpty() const { return !video && audio.isEmpty() && !image; }
};

/// A frame rate that the editors know by name.
struct StandardRate {
    int timeBase = 0;          ///< Frames in a second of timecode: 30 at 29.97.
    bool isFractional = false; ///< It runs at 1000/1001 of the time base.

    /// Nothing for any other rate.
    static std::optional<StandardRate> of(double rate);
};

} // namespace interchange

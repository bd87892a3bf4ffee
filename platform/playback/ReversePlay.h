#pragma once

#include "platform/media/Probe.h"

#include <QImage>
#include <QTimer>
#include <QUrl>

#include <deque>

namespace playback {

/// Plays a movie of long groups backwards, smoothly. A seek to each frame would decode most of its group again, so
/// this decodes a second of pictures at a time and shows them last to first, while it decodes the second before.
class ReversePlay : public QObject {
public:
    struct Request {
        QUrl source;
        media::Facts facts;
        qint64 fromFrame = 0;
        int rate = -1;
        QSize pictureSize;
    };
    using Show = std::function<void(qint64 frame, const QImage& picture)>;

    /// Whether it does better than seeks.
    static bool suits(const media::Facts& facts, int rate);

    /// Runs until it is destroyed, which `reachedStart` may do.
    ReversePlay(Request request, Show show, std::function<void()> reachedStart);

private:
    void decodeEarlier();
    void showNext();

    const Request m_request;
    const Show m_show;
    const std::function<void()> m_reachedStart;
    std::deque<std::pair<qint64, QImage>> m_pictures; ///< In the order of showing.
    qint64 m_decodedFrom;                             ///< The frames before this one are still to be decoded.
    bool m_isDecoding = false;
    QTimer m_timer;
};

} // namespace playback

#pragma once

#include "platform/Result.h"

#include <memory>
#include <optional>

class QUrl;
struct AVDictionary;
struct AVFormatContext;
struct AVStream;

namespace media {

/// A media file opened by libavformat. For code that reads packets itself; most callers want `probe` or `readFrame`.
class Demuxer {
public:
    /// Reads the header of a regular file.
    static Result<Demuxer> open(const QString& path);

    /// The same for a file's URL, or for an HTTP address whose server answers ranges.
    static Result<Demuxer> openURL(const QUrl& url);

    /// Reads and decodes a little, for the facts that the header leaves out. False when that fails. Only the first call
    /// reads: the others give its answer.
    bool analyse();

    AVFormatContext* context() const { return m_context.get(); }
    QList<AVStream*> streams() const;

    /// The first video stream that is not cover art, or null.
    AVStream* videoStream() const;

    /// Whether this is a single picture, which libavformat presents as a movie of one frame.
    bool isStill() const;

    /// Degrees clockwise to turn a stream's frames upright: 0, 90, 180 or 270.
    static int rotation(const AVStream& stream);

private:
    struct Closer {
        void operator()(AVFormatContext* context) const;
    };
    /// Reaches only the `protocols`, a list such as "http,tcp".
    static Result<Demuxer> open(const QByteArray& address, const char* protocols, AVDictionary* options,
                                const QString& name);
    explicit Demuxer(AVFormatContext* context) : m_context(context) {}

    std::unique_ptr<AVFormatContext, Closer> m_context;
    std::optional<bool> m_isAnalysed; ///< And whether that worked.
};

} // namespace media

#pragma once

#include "platform/Files.h"
#include "platform/Result.h"

#include <QImage>

#include <memory>

/// Pictures out of files. A file's format is told from its content, never from its name. Pictures come upright and
/// with square pixels; a null image means that there is none.
namespace media {

class Demuxer;

/// How large a picture is wanted. Decoders use it to do less work.
class Scale {
public:
    static Scale full() { return {Rule::Full, 0}; }

    /// Within a square of this side; never enlarged.
    static Scale within(int side) { return {Rule::Within, side}; }

    /// With its shorter side at exactly this length.
    static Scale shorterSide(int length) { return {Rule::ShorterSide, length}; }

    QSize appliedTo(QSize size) const;
    QImage appliedTo(const QImage& image) const;

private:
    enum class Rule { Full, Within, ShorterSide };
    Scale(Rule rule, int length) : m_rule(rule), m_length(length) {}

    Rule m_rule;
    int m_length;
};

/// What a still picture's header says.
struct StillFacts {
    QString format; ///< "JPEG", "PNG", "HEIF", "RAW", "PDF"...
    QSize size;     ///< Pixels as stored; points for the first page of a PDF.
    int pageCount = 1;
};

/// Nothing for a file that is neither a still picture nor a PDF, nor for a JPEG, PNG or WebP file that is cut short,
/// whose header is whole but whose picture is not there.
std::optional<StillFacts> probeStill(const QString& path);

/// Whether a JPEG, PNG or WebP file ends before the end that its own structure gives. Other files are never.
bool isCutShort(const QString& path);

/// A photo, a camera raw file, a film scan or the first page of a PDF.
QImage readStill(const QString& path, Scale scale = Scale::full());

/// The frame of a movie that is on screen `seconds` after its first one. None past the end.
QImage readFrame(const QString& path, double seconds, Scale scale = Scale::full());
QImage readFrame(Demuxer& file, double seconds, Scale scale = Scale::full());

/// The frames on screen from one time to another that `isWanted` picks, each with its time. It is offered some earlier
/// ones too. They are scaled quickly rather than well.
QList<std::pair<double, QImage>> readFrames(Demuxer& file, double from, double to, Scale scale,
                                            const std::function<bool(double seconds)>& isWanted);

/// While one lives, the frames that its thread turns into pictures share the scalers that do it, which are made again
/// only for frames or pictures of other sizes or formats, where each frame made its own: making one costs more than
/// scaling a frame to a thumbnail, and allocates a few hundred times. For a thread that reads many files one after
/// another, as an import's readers do; the scalers go with it. One to a thread at a time.
class KeptScalers {
public:
    KeptScalers();
    ~KeptScalers();
    Q_DISABLE_COPY_MOVE(KeptScalers)

    struct State; ///< The scalers themselves, which only the frame readers see.

private:
    std::unique_ptr<State> m_state;
};

/// The first cover picture stored in a song or a movie.
QImage readArtwork(const QString& path, Scale scale = Scale::full());
QImage readArtwork(const Demuxer& file, Scale scale = Scale::full());

enum class ImageFormat { Jpeg, Png, Tiff };

/// Replaces the file atomically (`files::write`); its folder must exist. In a JPEG, what was transparent is white.
Result<> writeImage(const QImage& image, const QString& path, ImageFormat format,
                    files::Durability durability = files::Durability::Flushed);

} // namespace media

#pragma once

#include <QSize>
#include <QVariantMap>

#include <memory>
#include <span>
#include <variant>

/// What the clip reader needs of a decoder for RED's format.
namespace red {

/// The outcome of opening a clip. The values are the decoder's.
enum class LoadStatus {
    Loaded = 0,
    NoPath = 1,
    CannotOpen = 2,
    NotRedFile = 3,
    EmptyClip = 4,
    OutOfMemory = 5,
    UnexpectedFailure = 6,
    NoDecoder = 7,
};

constexpr quint32 fourCharacterCode(const char (&code)[5])
{
    return quint32(code[0]) << 24 | quint32(code[1]) << 16 | quint32(code[2]) << 8 | quint32(code[3]);
}

/// The resolution and quality of a decode.
enum class DecodeMode : quint32 {
    FullPremium = fourCharacterCode("DFRP"),
    HalfPremium = fourCharacterCode("DHRP"),
    HalfGood = fourCharacterCode("DHRG"),
    QuarterGood = fourCharacterCode("DQRG"),
    EighthGood = fourCharacterCode("DERG"),
    SixteenthGood = fourCharacterCode("DSRG"),
};

enum class TimecodeTrack { Default, Absolute, Edge };

struct ClipFacts {
    qint64 videoTrackCount = 0;
    qint64 videoFrameCount = 0;
    QSize size{0, 0};
    qint64 audioChannelCount = 0;
    qint64 audioSampleCount = 0;
    float videoAudioFrameRate = 0;
    float timecodeFrameRate = 0;
    QVariantMap metadata; ///< Integers, texts and floating-point numbers under the camera's keys.
};

/// A clip that a decoder holds open.
class OpenClip {
public:
    virtual ~OpenClip() = default;

    virtual ClipFacts facts() const = 0;
    virtual QString timecode(TimecodeTrack track, qint64 frame) const = 0;

    /// Fills `planes`, which is aligned to 16 bytes, with all the red samples, then the green, then the blue.
    virtual bool decode(qint64 frame, DecodeMode mode, QSize size, std::span<quint16> planes) = 0;
};

class Decoder {
public:
    virtual ~Decoder() = default;

    /// Loads the decoder's libraries from a folder; 0 is success.
    virtual int initialize(const QString& libraryFolder) = 0;
    virtual void finalize() = 0;

    /// Called from several threads at once.
    virtual std::variant<std::unique_ptr<OpenClip>, LoadStatus> open(const QString& path) = 0;
};

/// The decoder of this process. The format is closed and we ship none, so unless one was installed every clip is
/// reported as not loadable.
Decoder& decoder();

/// Call it before `DXR3DInitialize`, while no other thread reads clips.
void installDecoder(std::unique_ptr<Decoder> decoder);

} // namespace red

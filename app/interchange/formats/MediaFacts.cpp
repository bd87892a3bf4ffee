/*
 * Reads loosely typed media information into optional values, so that the writers can tell an
 * unknown number from a zero, and matches frame rates to the standard ones. A section that is
 * present but empty still counts: a "video" entry without numbers gives a video whose fields are
 * all unset.
 */
#include "app/interchange/formats/MediaFacts.h"

namespace interchange {
namespace {

// Goes through double, so 25, 25.0 and "25" all give 25, and a fraction is cut off for whole
// types. Only a missing key gives nothing.
template <typename T>
std::optional<T> number(const QVariantMap& entries, const char* key)
{
    const QVariant value = entries.value(key);
    return value.isValid() ? std::optional(static_cast<T>(value.toDouble())) : std::nullopt;
}

MediaFacts::Video videoFrom(const QVariantMap& entries)
{
    const auto width = number<int>(entries, "video_width");
    const auto height = number<int>(entries, "video_height");
    // One dimension without the other is no use to a writer, so the size needs both.
    return {.frameRate = number<double>(entries, "video_frame_rate"),
            .isDrop = number<bool>(entries, "video_dropframe"),
            .startMilliseconds = number<double>(entries, "video_startms"),
            .startFrame = number<qint64>(entries, "video_startframe"),
            .size = width && height ? std::optional(QSize(*width, *height)) : std::nullopt};
}

} // namespace

MediaFacts MediaFacts::from(const QVariantMap& mediaInfo)
{
    MediaFacts facts;
    if (mediaInfo.contains("video"))
        facts.video = videoFrom(mediaInfo["video"].toMap());
    for (const QVariant& entry : mediaInfo["audio"].toList()) {
        const QVariantMap track = entry.toMap();
        facts.audio.append({number<int>(track, "audio_channels"), number<int>(track, "audio_sample_rate"),
                            number<double>(track, "audio_startms")});
    }
    if (mediaInfo.contains("image")) {
        const QVariantMap image = mediaInfo["image"].toMap();
        // A page count is taken over for a PDF alone, even if another image format reports one.
        facts.image = Image{image["format"] == "PDF" ? image["pages"].toInt() : 0};
    }
    facts.durationMilliseconds = number<double>(mediaInfo["general"].toMap(), "durationms");
    return facts;
}

// The windows take in rounded forms of the fractional rates: 23.976 and 23.98 both give a time
// base of 24, marked fractional. Whole rates must match exactly, so 25 is found, while 48 gives
// nothing and the caller has to choose a substitute.
std::optional<StandardRate> StandardRate::of(double rate)
{
    if (rate >= 23.97 && rate <= 23.98)
        return StandardRate{24, true};
    if (rate >= 29.96 && rate <= 29.98)
        return StandardRate{30, true};
    if (rate >= 59.93 && rate <= 59.95)
        return StandardRate{60, true};
    for (const int whole : {24, 25, 30, 50, 60}) {
        if (rate == whole)
            return StandardRate{whole, false};
    }
    return std::nullopt;
}

} // namespace interchange

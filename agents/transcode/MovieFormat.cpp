#include "agents/transcode/MovieFormat.h"

namespace transcode {
namespace {

const QList<MovieFormat>& formats()
{
    const auto proRes = [](const char* profile) { return QStringList{"-c:v", "prores_ks", "-profile:v", profile}; };
    static const QList<MovieFormat> formats{
        {Codec::H264, "H264", {"-c:v", "libx264", "-pix_fmt", "yuv420p"}, "2"},
        {Codec::ProRes4444, "AppleProRes4444", proRes("4444"), "30"},
        {Codec::ProRes422, "AppleProRes422", proRes("standard"), "1"},
        {Codec::ProRes422HQ, "AppleProRes422HQ", proRes("hq"), "0"},
        {Codec::ProRes422LT, "AppleProRes422LT", proRes("lt"), "31"},
        {Codec::ProRes422Proxy, "AppleProRes422Proxy", proRes("proxy"), "32"},
    };
    return formats;
}

} // namespace

std::optional<MovieFormat> MovieFormat::named(const QString& name)
{
    const auto found = std::ranges::find(formats(), name, &MovieFormat::name);
    return found == formats().end() ? std::nullopt : std::optional(*found);
}

const MovieFormat& MovieFormat::of(Codec codec)
{
    return *std::ranges::find(formats(), codec, &MovieFormat::codec);
}

} // namespace transcode

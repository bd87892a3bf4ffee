#pragma once

#include <QStringList>

#include <optional>

namespace transcode {

enum class Codec { H264 = 0, ProRes4444 = 1, ProRes422 = 2, ProRes422HQ = 3, ProRes422LT = 4, ProRes422Proxy = 5 };

/// A format that a workflow can ask for, and how each transcoder is told of it.
struct MovieFormat {
    Codec codec;
    QString name; ///< As workflows store it: "AppleProRes422HQ".
    QStringList ffmpegArguments;
    QString redLineCodec;

    static std::optional<MovieFormat> named(const QString& name);
    static const MovieFormat& of(Codec codec);
};

} // namespace transcode

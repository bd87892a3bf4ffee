#pragma once

#include "platform/media/Pictures.h"

namespace media {

/// One library's way of reading still pictures. To support a further format, add one to `readersFor` in Pictures.cpp.
struct StillReader {
    std::optional<StillFacts> (*probe)(const QString& path);

    /// May give a larger picture than `scale` asks for.
    QImage (*read)(const QString& path, Scale scale);
};

extern const StillReader kCommonReader; ///< JPEG, PNG, TIFF and the others that Qt reads.
extern const StillReader kHeifReader;
extern const StillReader kRawReader;
extern const StillReader kPdfReader;
extern const StillReader kFilmReader; ///< DPX, OpenEXR, Photoshop, Targa, SVG: what libavcodec reads.

} // namespace media

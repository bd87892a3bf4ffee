#include "app/annotations/DXAnnotationImporter.h"
#include "catalog-client/core/DXAsset.h"
#include "platform/Files.h"
#include "platform/Paths.h"

#include <QTemporaryDir>

using namespace client;

namespace {

AssetPtr assetWith(AssetType type, const QVariantMap& mediaInfo)
{
    return DXAsset::assetWithDictionary({{"_id", "a"}, {"name", "a"}, {"type", int(type)}, {"mediainfo", mediaInfo}});
}

} // namespace

/// Imports the input as a subtitle file for a drop-frame clip with a late start, by its timecodes and by its clock,
/// and for a sound, each with and without merging.
extern "C" int LLVMFuzzerTestOneInput(const char* data, size_t size)
{
    static const QTemporaryDir folder;
    static const AssetPtr assets[] = {
        assetWith(AssetType::Video,
                  {{"video_frame_rate", 29.97}, {"video_dropframe", 1}, {"video_startframe", 107892}}),
        assetWith(AssetType::Audio, {{"audio_sample_rate", 48000}})};
    static const QString path = paths::join(folder.path(), "cues.srt");

    if (!files::write(path, QByteArray(data, static_cast<qsizetype>(size))))
        qFatal("The input can't be written");
    for (const AssetPtr& asset : assets) {
        for (const bool flag : {false, true})
            std::ignore =
                DXAnnotationImporter{.filePath = path, .asset = asset, .absoluteTime = flag, .mergeAnnotation = flag}
                    .read();
    }
    return 0;
}

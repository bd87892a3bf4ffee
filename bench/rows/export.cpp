// A thousand catalogued clips, each with a marker, into one FCPXML file, beside a shell loop of ffprobe over them.
//
// rows: export-fcpxml
// uses: app-export SidecarMetaKit test-client test-media
// widgets: yes

#include "app/interchange/export/ExportPass.h"
#include "app/interchange/formats/DXFCPXXML.h"
#include "bench/Bench.h"
#include "catalog-client/core/AssetAnnotations.h"
#include "catalog-client/core/DXAnnotation.h"
#include "catalog-client/core/DXAsset.h"
#include "metadata-kit/DXMetadataExtractor.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "tests/client/TestClient.h"
#include "tests/media/TestMedia.h"

using namespace client;
using namespace interchange;

Result<> bench::run()
{
    constexpr int kClipCount = 1000;
    constexpr int kFloorClipCount = 50; // The loop costs the same for each clip, so a sample tells.

    const support::TestClient catalog;
    const QString folder = scratchFolder("export");
    const QString clip = testmedia::makeClip(folder + "/clip.mov", {.size = {1280, 720}});
    const auto pathOf = [&](const AssetPtr& asset) { return formatText("%@/%@.mov", folder, asset->name()); };
    const AssetList assets = catalog.addClips(kClipCount);
    QStringList clips;
    for (const AssetPtr& asset : assets) {
        clips << pathOf(asset);
        RETURN_IF_FAILED(expect(QFile::copy(clip, clips.last()), "the clips can be made"));
        RETURN_IF_FAILED(AssetAnnotations(asset).createAnnotations(
            {std::make_shared<DXAnnotation>(DXAnnotation{.assetID = asset->id(), .comment = "Slate"})}));
    }

    const auto probeSome = [&] {
        const QStringList loop{"-ec", R"(for f; do ffprobe -v error -show_format -show_streams "$f" >/dev/null; done)",
                               "sh"};
        return expect(QProcess::execute("sh", loop + clips.first(kFloorClipCount)) == 0, "a finished loop");
    };
    const auto exportAll = [&]() -> Result<> {
        const QString output = folder + "/clips.fcpxml";
        DXFCPXXML document("Bench", DXFCPXXML_STRING_XML_VERSION_16);
        ExportPass{
            catalog.library(), assets, MediaChoice::Masters, {DXMetadataExtractor::mediaInfoForFCPXFromFile, pathOf}}
            .run(document);
        RETURN_IF_FAILED(document.writeToFile(output));
        return expect(files::read(output).valueOr({}).count("<marker") == kClipCount, "every clip has its marker");
    };
    const auto floor = seconds(probeSome, {}, 1);
    const auto value = seconds(exportAll, {}, 3);
    RETURN_IF_FAILED(floor);
    RETURN_IF_FAILED(value);
    report("export-fcpxml", *value, *floor * kClipCount / kFloorClipCount, 0.25);
    return {};
}

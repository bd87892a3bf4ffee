// A thousand catalogued clips, each with a marker, into one FCPXML file, beside as many threads as the export reads
// with, which probe the same files in process, and an XML file of their assets, clips and markers.
//
// rows: export-fcpxml
// uses: app-export SidecarMetaKit test-client test-media
// widgets: yes

#include "app/interchange/export/ExportPass.h"
#include "app/interchange/formats/DXFCPXXML.h"
#include "bench/Bench.h"
#include "bench/Media.h"
#include "catalog-client/core/AssetAnnotations.h"
#include "catalog-client/core/DXAnnotation.h"
#include "catalog-client/core/DXAsset.h"
#include "metadata-kit/DXMetadataExtractor.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "tests/client/TestClient.h"
#include "tests/media/TestMedia.h"

#include <QThread>
#include <QXmlStreamWriter>
#include <thread>

using namespace client;
using namespace interchange;

namespace {

/// The export's readers: every core, and at least four.
const int kFloorThreads = std::max(4, QThread::idealThreadCount());

// The floor of the row: probes in parallel, then writes on the calling thread. A failed probe
// comes to light only in the writing loop, which returns its error and leaves the file unfinished.
Result<> probeAndWrite(const QStringList& clips, const QString& output)
{
    // The list has its full size before the threads start, so nothing is appended or moved while
    // they run. Each slot is written by one thread only, which is why there is no lock.
    QList<Result<bench::ClipFacts>> facts(clips.size(), Error{});
    {
        // The end of this scope joins the threads, so every slot is filled before the first one is
        // read below.
        std::vector<std::jthread> threads;
        for (int first = 0; first < kFloorThreads; ++first) {
            threads.emplace_back([&, first] {
                // The threads take the clips in strides: of four threads, the second probes clips
                // 1, 5, 9 and so on. With fewer clips than threads, the last threads find nothing
                // to do.
                for (qsizetype index = first; index < clips.size(); index += kFloorThreads)
                    facts[index] = bench::probeClip(clips[index]);
            });
        }
    }
    QFile file(output);
    if (!file.open(QIODevice::WriteOnly))
        return Error{"Bench", 1, "can't write " + output};
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement("fcpxml");
    xml.writeAttribute("version", "1.6");
    xml.writeStartElement("resources");
    for (qsizetype index = 0; index < clips.size(); ++index) {
        RETURN_IF_FAILED(facts[index]);
        xml.writeStartElement("asset");
        // The same index gives the clip its ref in the second loop, so both loops must count
        // alike.
        xml.writeAttribute("id", QString("r%1").arg(index));
        xml.writeAttribute("src", QUrl::fromLocalFile(clips[index]).toString());
        // The time is a fraction of a second: 2,500,000 microseconds are written as
        // 2500000/1000000s.
        xml.writeAttribute("duration", QString("%1/1000000s").arg(facts[index]->durationMicroseconds));
        xml.writeAttribute("width", QString::number(facts[index]->width));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement("event");
    for (qsizetype index = 0; index < clips.size(); ++index) {
        xml.writeStartElement("asset-clip");
        xml.writeAttribute("ref", QString("r%1").arg(index));
        xml.writeStartElement("marker");
        xml.writeAttribute("value", "Slate");
        xml.writeEndElement();
        xml.writeEndElement();
    }
    // This also closes the event and the fcpxml element, which are still open here.
    xml.writeEndDocument();
    return bench::expect(file.flush(), "the XML is written");
}

} // namespace

Result<> bench::run()
{
    constexpr int kClipCount = 1000;

    const support::TestClient catalog;
    const QString folder = scratchFolder("export");
    const QString clip = testmedia::makeClip(folder + "/clip.mov", {.size = {1280, 720}});
    // One rule for the paths serves both the copies made below and the export, which looks up each
    // asset's file with it.
    const auto pathOf = [&](const AssetPtr& asset) { return formatText("%@/%@.mov", folder, asset->name()); };
    const AssetList assets = catalog.addClips(kClipCount);
    QStringList clips;
    for (const AssetPtr& asset : assets) {
        clips << pathOf(asset);
        // QFile::copy refuses to replace a file, so two assets of the same name would end the run
        // here.
        RETURN_IF_FAILED(expect(QFile::copy(clip, clips.last()), "the clips can be made"));
        RETURN_IF_FAILED(AssetAnnotations(asset).createAnnotations(
            {std::make_shared<DXAnnotation>(DXAnnotation{.assetID = asset->id(), .comment = "Slate"})}));
    }

    const auto exportAll = [&]() -> Result<> {
        const QString output = folder + "/clips.fcpxml";
        DXFCPXXML document("Bench", DXFCPXXML_STRING_XML_VERSION_16);
        ExportPass{
            catalog.library(), assets, MediaChoice::Masters, {DXMetadataExtractor::mediaInfoForFCPXFromFile, pathOf}}
            .run(document);
        RETURN_IF_FAILED(document.writeToFile(output));
        // A file that can't be read counts as empty and fails. The closing tag starts with a
        // slash, so each marker is counted once.
        return expect(files::read(output).valueOr({}).count("<marker") == kClipCount, "every clip has its marker");
    };
    const auto measured =
        inTurns({exportAll}, {[&] { return probeAndWrite(clips, folder + "/floor.fcpxml"); }}, kDiskRuns);
    RETURN_IF_FAILED(measured);
    report("export-fcpxml", measured->value, measured->floor, 1.2);
    return {};
}

/*
 * Copies a device's files into one new folder of the library and catalogs each copy. run goes
 * through the list in order, and importItem finds a name, downloads the file and hands it to
 * ProjectImport, with metadata drawn from the device and from the copy itself. Progress goes out
 * through the caller's function, and results gather in the Outcome. A missing library or folder
 * ends the run before the first download; after that, errors belong to single files.
 */
#include "app/import/devices/DeviceImport.h"

#include "app/import/model/MergedProgress.h"
#include "catalog-client/core/ClientError.h"
#include "catalog-client/core/DXAsset.h"
#include "catalog-client/core/DXLibrary.h"
#include "catalog-client/core/DXProject.h"
#include "catalog-client/import/ProjectImport.h"
#include "controls/Figures.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/NativePath.h"
#include "platform/PathComponent.h"
#include "platform/Paths.h"
#include "platform/Texts.h"
#include "platform/Values.h"
#include "platform/media/Probe.h"
#include "service-links/request/Vocabulary.h"

namespace {

/// A movie's position is read from the downloaded file, so it is always known before the record is made.
QVariantMap metaDictionary(const devices::Device& device, const QString& path)
{
    QVariantMap meta{{itemmeta::kDiskLabel, device.name()}, {itemmeta::kVolume, device.name()}};
    if (filetypes::typeOfPath(path) != MediaType::Video)
        return meta;
    const auto [latitude, longitude] = media::probe(path).valueOr({}).position.value_or(media::Position());
    // A position of 0, 0 counts as none, so no location keys are written for it.
    if (latitude == 0 && longitude == 0)
        return meta;
    meta.insert({{"latitude", latitude}, {"longitude", longitude}, {"haslocation", true}});
    values::setAtPath(meta, u"exif.GPSLatitude", formatText("%f%@", latitude, latitude < 0 ? "S" : "N"));
    values::setAtPath(meta, u"exif.GPSLongitude", formatText("%f%@", longitude, longitude < 0 ? "W" : "E"));
    return meta;
}

Result<client::AssetPtr> importItem(const DeviceImport& job, const devices::File& file,
                                    const client::DXAssetFolder& folder, const devices::Device::Progress& progress)
{
    // The name comes from the device, so it is reduced to a single component before it is joined
    // to the folder's path.
    const PathComponent name = PathComponent::reduce(NativePath::readable(paths::fileName(file.name)), "Untitled");
    // All the files land in one folder, though a device may hold the same name in several of its
    // own. A free path keeps the second from overwriting the first.
    const QString path = files::freePath(paths::join(folder.masterFolder, name.text()));
    if (const Result<> downloaded = job.device->download(file, path, progress, job.cancel); !downloaded) {
        logLine("error didDownloadFile:%@ --- path=%@ error=%@", file.name, folder.masterFolder, downloaded.error());
        return downloaded.error();
    }
    // Recorded as a copy because the library now holds a file of its own; a reference would stand
    // for a file left in its place.
    return client::ProjectImport(job.project)
        .importAssetWithSourcePath(path, folder, metaDictionary(*job.device, path),
                                   {.importType = client::ImportType::Copy});
}

} // namespace

Result<DeviceImport::Outcome> DeviceImport::run(const std::function<void(TransferStatus)>& progress) const
{
    const client::LibraryPtr library = project->library();
    if (!library)
        return client::missingParameterError();
    const Result<client::DXAssetFolder> folder = library->createAssetFolder();
    RETURN_IF_FAILED(folder);

    Outcome outcome;
    // The token is checked before each file and is also handed to the download, so a cancel takes
    // effect within a file as well as between two. What was imported before it stays in the
    // outcome.
    for (qsizetype index = 0; index < importItems.size() && !cancel.isCancelled(); ++index) {
        const devices::File& file = importItems[index];
        // The position counts the current file, and the fraction only the finished ones: for the
        // third of four files, the text gets 3 and 4 while fractionOf gets 2 and 4. Everything is
        // captured by reference, so this may be called only during its own turn of the loop.
        const auto report = [&](qint64 done, qint64 total) {
            progress(
                {.activity = LocalizedString("import.importing.copying"),
                 .position = LocalizedString("import.importing.progress", decimalString(index + 1),
                                             decimalString(importItems.size())),
                 .fraction = fractionOf(index, importItems.size()),
                 .fileName = file.name,
                 .fileSize = LocalizedString("import.importing.progress", fileSizeString(done), fileSizeString(total)),
                 .fileFraction = fractionOf(done, total)});
        };
        // Shows the file's name at zero before the download has anything to report.
        report(0, file.size);
        const Result<client::AssetPtr> imported = importItem(*this, file, *folder, report);
        // The import itself succeeded and left no error to pass on, so one is made here for the
        // report.
        if (imported && (*imported)->metaValue(kDXAssetMediaUnreadable).toBool())
            outcome.unreadable.append(
                {{.path = file.key(), .fileSize = file.size},
                 client::clientError(client::ClientError::FileNotFound, "error.media.unreadable")});
        // A file stopped by a cancel is neither imported nor failed, and so appears nowhere in the
        // outcome.
        if (imported)
            ++outcome.importedCount;
        else if (!imported.error().isCancelled())
            outcome.failures.append({{.path = file.key(), .fileSize = file.size}, imported.error()});
    }
    return outcome;
}

// rows: import-many import-copy
// uses: test-client test-media

#include "bench/Bench.h"
#include "bench/Media.h"
#include "catalog-client/import/ProjectImport.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "tests/client/TestClient.h"
#include "tests/media/TestMedia.h"

using namespace client;

namespace {

constexpr int kClipCount = 1000;
constexpr int kMovieMegabytes = 2000;

Result<> importAll(const ProjectPtr& project, const QStringList& paths, ImportType type)
{
    qsizetype whole = 0;
    ImportBatch batch;
    for (const QString& path : paths)
        batch.items.append(DXImportAsset::importAssetWithPath(path));
    batch.progressHandler = [&](const ImportProgress& progress) {
        if (progress.finished && !progress.error && !progress.asset->mediaInfo().isEmpty() &&
            files::isFile(progress.asset->thumbnailURL().toLocalFile()))
            ++whole;
    };
    RETURN_IF_FAILED(ProjectImport(project).createAssetsWithImportAssets(batch, {type}));
    return bench::expect(whole == paths.size(), "every file has its record, facts and thumbnail");
}

bench::Work shell(const QString& script, const QStringList& arguments)
{
    return [=] {
        return bench::expect(QProcess::execute("sh", QStringList{"-ec", script, "sh"} + arguments) == 0, script);
    };
}

Result<> measureMany(const support::TestClient& catalog)
{
    const QString folder = bench::scratchFolder("clips");
    const QString clip = testmedia::makeClip(paths::join(folder, "clip.mov"), {.size = {1280, 720}});
    QStringList clips;
    for (int number = 1; number <= kClipCount; ++number) {
        clips.append(paths::join(folder, formatText("clip %d.mov", number)));
        RETURN_IF_FAILED(bench::expect(QFile::copy(clip, clips.last()), "the clips can be made"));
    }
    const QString thumbnails = bench::scratchFolder("floor-thumbnails");
    const QString database = paths::join(bench::scratchFolder("floor-catalog"), "catalog.sqlite");
    const auto floor = bench::seconds([&] { return bench::importFloor(clips, thumbnails, database); }, {}, 1);
    const auto value =
        bench::seconds([&] { return importAll(catalog.project(), clips, ImportType::Reference); }, {}, 1);
    RETURN_IF_FAILED(floor);
    RETURN_IF_FAILED(value);
    bench::report("import-many", *value, *floor, 1.0);
    return {};
}

Result<> measureCopy(const support::TestClient& catalog)
{
    // A real movie, padded: readers ignore what follows its last atom.
    const QString folder = bench::scratchFolder("movie");
    const QString movie = testmedia::makeClip(paths::join(folder, "movie.mov"));
    const QString pad = formatText(R"(head -c %dM /dev/zero >>"$1"; sync "$1")", kMovieMegabytes);
    RETURN_IF_FAILED(shell(pad, {movie})());

    const QString masters = paths::join(catalog.library()->packageFolder(), "Media/Master");
    const QString copy = paths::join(folder, "copy.mov");
    const bench::Work makeRoom = shell(R"(rm -rf "$1"/* "$2")", {masters, copy});
    const auto floor = bench::seconds(shell(R"(cp "$1" "$2"; sync "$2")", {movie, copy}), makeRoom, 3);
    const auto value =
        bench::seconds([&] { return importAll(catalog.project(), {movie}, ImportType::Copy); }, makeRoom, 3);
    RETURN_IF_FAILED(floor);
    RETURN_IF_FAILED(value);
    bench::report("import-copy", *value, *floor, 1.5);
    return {};
}

} // namespace

Result<> bench::run()
{
    const support::TestClient catalog;
    if (wants("import-many"))
        RETURN_IF_FAILED(measureMany(catalog));
    return wants("import-copy") ? measureCopy(catalog) : Result<>();
}

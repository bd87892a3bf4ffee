// rows: import-many import-copy import-card
// uses: test-client test-media

#include "bench/Bench.h"
#include "bench/Media.h"
#include "catalog-client/import/ProjectImport.h"
#include "platform/Files.h"
#include "platform/Format.h"
#include "platform/Paths.h"
#include "tests/client/TestClient.h"
#include "tests/media/TestMedia.h"

#include <fcntl.h>
#include <unistd.h>

using namespace client;

namespace {

constexpr int kClipCount = 1000;
constexpr int kMovieMegabytes = 2000;
constexpr int kCardClipCount = 500;
constexpr int kCardClipMegabytes = 20;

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
    const auto measured =
        bench::inTurns({[&] { return importAll(catalog.project(), clips, ImportType::Reference); }},
                       {[&] { return bench::importFloor(clips, thumbnails, database); }}, bench::kDiskRuns);
    RETURN_IF_FAILED(measured);
    bench::report("import-many", measured->value, measured->floor, 1.5);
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
    const auto measured =
        bench::inTurns({[&] { return importAll(catalog.project(), {movie}, ImportType::Copy); }, makeRoom},
                       {shell(R"(cp "$1" "$2"; sync "$2")", {movie, copy}), makeRoom}, bench::kDiskRuns);
    RETURN_IF_FAILED(measured);
    bench::report("import-copy", measured->value, measured->floor, 1.5);
    return {};
}

/// Writes the folder's files to the disk and drops them from the page cache, so that they are read from the disk again.
Result<> makeCold(const QString& folder)
{
    RETURN_IF_FAILED(shell(R"(sync -f "$1")", {folder})());
    for (QDirIterator file(folder, QDir::Files, QDirIterator::Subdirectories); file.hasNext();) {
        const int descriptor = ::open(QFile::encodeName(file.next()).constData(), O_RDONLY | O_CLOEXEC);
        RETURN_IF_FAILED(bench::expect(descriptor >= 0, "the card's files can be read"));
        const int dropped = ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_DONTNEED);
        ::close(descriptor);
        RETURN_IF_FAILED(bench::expect(dropped == 0, "the page cache lets go of the card"));
    }
    return {};
}

/// A camera card: clips in a folder, each a real movie padded to its size.
Result<QStringList> makeCard(const QString& card)
{
    const QString clip = testmedia::makeClip(paths::join(bench::scratchFolder("card-clip"), "clip.mov"));
    RETURN_IF_FAILED(shell(formatText(R"(truncate -s %dM "$1")", kCardClipMegabytes), {clip})());
    QStringList clips;
    for (int number = 1; number <= kCardClipCount; ++number) {
        clips.append(paths::join(card, QString("A001C%1.mov").arg(number, 3, 10, QChar('0'))));
        RETURN_IF_FAILED(bench::expect(QFile::copy(clip, clips.last()), "the card can be made"));
    }
    return clips;
}

Result<> measureCard(const support::TestClient& catalog)
{
    const QString card = paths::join(bench::scratchFolder("card"), "DCIM");
    RETURN_IF_FAILED(files::makeFolder(card));
    const auto clips = makeCard(card);
    RETURN_IF_FAILED(clips);

    // The disk is shared with the rest of the machine, so the two take turns and meet the same load. Each run reads
    // a cold card, into room made for it, and so does the turn of each that warms up and is not counted: in runs
    // without it, the first import was most often the fastest of its five, and the first floor the slowest of its.
    const QString copy = paths::join(bench::scratchFolder("card-copy"), "DCIM");
    const QString masters = paths::join(catalog.library()->packageFolder(), "Media/Master");
    const bench::Work makeRoom = [&]() -> Result<> {
        RETURN_IF_FAILED(shell(R"(rm -rf "$1" "$2"/*)", {copy, masters})());
        return makeCold(card);
    };
    const auto measured =
        bench::inTurns({[&] { return importAll(catalog.project(), *clips, ImportType::Copy); }, makeRoom},
                       {shell(R"(cp -r "$1" "$2"; sync -f "$2")", {card, copy}), makeRoom}, bench::kDiskRuns);
    RETURN_IF_FAILED(measured);
    bench::report("import-card", measured->value, measured->floor, 1.2);
    return {};
}

} // namespace

Result<> bench::run()
{
    const support::TestClient catalog;
    if (wants("import-many"))
        RETURN_IF_FAILED(measureMany(catalog));
    if (wants("import-card"))
        RETURN_IF_FAILED(measureCard(catalog));
    return wants("import-copy") ? measureCopy(catalog) : Result<>();
}
